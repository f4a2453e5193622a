/*
 * Receives an installer piece by piece, checks it and starts it. Begin creates an empty file and
 * records it in the shared UpdateSlot, each chunk appends to that file and raises the byte count,
 * and install compares size and signature before starting it and ending the application. The calls
 * must come in that order: chunk and install fail while the slot has no path. A new begin replaces
 * the record and starts the count again from 0.
 */
#include "commands/update.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "commands/child_process.h"
#include "commands/installer_name.h"
#include "commands/update_progress.h"
#include "commands/update_signature.h"
#include "commands/update_slot.h"
#include "framework/app.h"
#include "kelvo/build_settings.h"
#include "text/lenient_base64.h"
#include "text/unicode_text.h"

namespace kelvo {

namespace {

using Failure = std::unexpected<std::string>;

std::expected<std::shared_ptr<UpdateSlot>, std::string> slot_of(const framework::Invoke& call) {
    auto slot = call.app().state<UpdateSlot>();
    if (!slot)
        return Failure("update state not registered");
    return slot;
}

// The slot's lock turns a throw into poison; past it, a throw (nlohmann's, an allocation) ends
// here as the call's error instead of crossing into the framework.
template <class F> CommandResult catching(F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// Takes a snapshot, so the slow hashing and starting in install run without the slot's lock. The
// copy shares ownership of the directory, whose descriptor therefore stays open even if another
// begin replaces the slot's record meanwhile.
std::expected<UpdateDownload, std::string> copy_download(UpdateSlot& slot) {
    return slot.with([](UpdateDownload& d) -> std::expected<UpdateDownload, std::string> {
        if (!d.path)
            return Failure("no download in progress");
        return d;
    });
}

CommandResult begin(const framework::Invoke& call) {
    auto filename = call.require<std::string>("filename");
    if (!filename)
        return Failure(filename.error());
    auto total = call.optional<std::uint64_t>("total");
    if (!total)
        return Failure(total.error());
    auto signature = call.optional<std::string>("signature");
    if (!signature)
        return Failure(signature.error());
    auto slot = slot_of(call);
    if (!slot)
        return Failure(slot.error());

    // The name, directory and file are all dealt with before the slot is touched, so a failure in
    // these steps leaves its fields as they were.
    auto name = clean_installer_name(*filename);
    if (!name)
        return Failure(name.error());
    auto dir = open_download_dir();
    if (!dir)
        return Failure(dir.error());
    if (auto made = create_empty_file(*dir, *name); !made)
        return Failure(made.error());
    auto shared_dir = std::make_shared<const DownloadDir>(std::move(*dir));
    // The reply must be valid UTF-8, which a path taken from TMPDIR need not be. The slot keeps
    // the exact bytes, since those are what the system knows the file by.
    std::string path = valid_utf8_or_replaced(shared_dir->path + "/" + *name);

    return (*slot)->with([&](UpdateDownload& d) -> CommandResult {
        d.path = shared_dir->path + "/" + *name;
        // 0 stands for an unknown size: progress then reports -1 per cent and install skips its
        // comparison with the total.
        d.total = total->value_or(0);
        d.received = 0;
        d.dir = shared_dir;
        d.name = *name;
        d.signature = *signature;
        return path;
    });
}

CommandResult chunk(const framework::Invoke& call) {
    auto data = call.require<std::string>("data");
    if (!data)
        return Failure(data.error());
    auto slot = slot_of(call);
    if (!slot)
        return Failure(slot.error());
    auto bytes = decode_lenient_base64(*data);
    if (!bytes)
        return Failure("bad base64");

    struct Count {
        std::uint64_t received;
        std::uint64_t total;
    };
    // Appending and counting happen under one lock, so two chunks cannot mix their bytes or lose a
    // count. If a write fails partway, its bytes are in the file but not in the count, and install
    // then refuses the file as incomplete.
    auto counted = (*slot)->with([&](UpdateDownload& d) -> std::expected<Count, std::string> {
        if (!d.path)
            return Failure("no download in progress");
        auto fd = open_for_append(*d.dir, d.name);
        if (!fd)
            return Failure(fd.error());
        if (auto written = write_all(fd->get(), bytes->data(), bytes->size()); !written)
            return Failure(written.error());
        d.received += bytes->size();
        return Count{d.received, d.total};
    });
    if (!counted)
        return Failure(counted.error());
    // Sent from the copied counts after the lock is released, so no listener runs while it is
    // held.
    emit_update_progress(call.app(), counted->received, counted->total,
                         update_percent(counted->received, counted->total));
    return counted->received;
}

// Started when the installer is; without a thread to spare the application ends at once, since
// the installer may be waiting for the old program to go.
void end_application_soon(framework::App app) {
    try {
        // The thread is detached because nobody waits for it; the install call can return its
        // answer while it sleeps.
        std::thread(exit_after_installer, app).detach();
    } catch (const std::system_error&) {
        if (!app.exit(0)) {
            // _Exit runs no exit handlers or destructors and need not flush open streams, hence
            // the explicit flush.
            std::fflush(nullptr);
            std::_Exit(0);
        }
    }
}

std::expected<pid_t, std::string> start_installer(const UpdateDownload& d, int fd) {
    const ChildOptions quiet_from_fd{.quiet = true, .program_fd = fd};
    switch (installer_kind(d.name)) {
    case InstallerKind::windows_setup: {
        // Install left the file readable only; the owner's execute bit is added just before the
        // start. The program is run from the descriptor that was checked.
        std::vector<std::string> argv = {*d.path, "/S", "/UPDATE", "/R"};
        (void)::fchmod(fd, 0500);
        return start_child(argv, quiet_from_fd);
    }
    case InstallerKind::appimage: {
        std::vector<std::string> argv = {*d.path};
        (void)::fchmod(fd, 0500);
        return start_child(argv, quiet_from_fd);
    }
    case InstallerKind::other:
        break;
    }
    std::vector<std::string> argv = {"xdg-open", *d.path};
    return start_child(argv, {.quiet = true});
}

CommandResult install(const framework::Invoke& call) {
    auto slot = slot_of(call);
    if (!slot)
        return Failure(slot.error());
    auto download = copy_download(**slot);
    if (!download)
        return Failure(download.error());
    const UpdateDownload& d = *download;

    auto fd = open_for_reading(*d.dir, d.name);
    struct stat st {};
    // The file on disk must be a regular, non-empty one of exactly the counted size. A file that
    // cannot be opened gives the same answer.
    if (!fd || ::fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0 ||
        static_cast<std::uint64_t>(st.st_size) != d.received)
        return Failure("incomplete download");
    // Compares with the size announced at begin: 1000 bytes received of 1200 announced is a
    // mismatch, even though file and count agree.
    if (d.total != 0 && d.total != d.received)
        return Failure("size mismatch");

    // Read-only before it is read for checking: nothing may change it between the check and
    // the start, which runs this very descriptor.
    if (::fchmod(fd->get(), 0400) != 0)
        return Failure(system_text(errno));
    // A signature left out at begin becomes empty text, which the verifier refuses, so leaving it
    // out does not skip the check.
    auto verified =
        verify_update_signature(fd->get(), d.signature.value_or(""), build::update_public_key);
    // The refused file is removed but the slot still names it, so a repeated install answers
    // "incomplete download" until a new begin.
    if (!verified) {
        (void)::unlinkat(d.dir->fd.get(), d.name.c_str(), 0);
        return Failure(verified.error());
    }

    auto started = start_installer(d, fd->get());
    if (!started)
        return Failure("Failed to start installer: " + started.error());
    // Reached only once the start succeeded; after a failed start the application keeps running.
    end_application_soon(call.app());
    return valid_utf8_or_replaced(*d.path);
}

} // namespace

CommandResult kelvo_update_begin(const framework::Invoke& call) {
    return catching([&] { return begin(call); });
}

CommandResult kelvo_update_chunk(const framework::Invoke& call) {
    return catching([&] { return chunk(call); });
}

CommandResult kelvo_update_install(const framework::Invoke& call) {
    return catching([&] { return install(call); });
}

void exit_after_installer(framework::App app) {
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    if (!app.exit(0)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

} // namespace kelvo

// The update path as the page meets it: an installer handed over in base64 pieces with progress
// events, checked against the publisher's signature (made with the real minisign tool), started,
// and the shell ending; and everything that must be refused without anything starting.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "bridge_support.h"
#include "harness/temp_dir.h"
#include "update_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::bridge::outcome_text;
using e2e::update::chunks_from;
using e2e::update::step;
using nlohmann::json;
namespace fs = std::filesystem;

// Percent as a page would work it out: to the nearest whole, halves up, at most 100.
int expected_percent(std::uint64_t received, std::uint64_t total) {
    // No announced size gives no percentage, so -1 stands in and the division below never meets a
    // zero total.
    if (total == 0)
        return -1;
    // Doubling both sides rounds in whole numbers: 200 of 300 gives (40000 + 300) / 600 = 67, and
    // 1 of 200 gives 400 / 400 = 1, a half rounded up. Pieces that run past the announced size
    // still show 100.
    return static_cast<int>(std::min<std::uint64_t>(100, (200 * received + total) / (2 * total)));
}

// A progress payload as the page reads it, keys in the shell's order.
std::string progress(std::uint64_t received, std::uint64_t total) {
    // Put together by hand because the tests compare text, and nlohmann::json would sort the keys
    // and put "percent" first. 200 of 300 gives {"received":200,"total":300,"percent":67}.
    return "{\"received\":" + std::to_string(received) + ",\"total\":" + std::to_string(total) +
           ",\"percent\":" + std::to_string(expected_percent(received, total)) + "}";
}

fs::perms mode_of(const fs::path& file) {
    // symlink_status does not follow links, so the mode is that of the entry itself and never of a
    // link's target.
    return fs::symlink_status(file).permissions();
}

TEST(Update, ASignedProgramArrivesInPiecesRunsAndTheShellEnds) {
    auto work = harness::TempDir::make("kelvo-update-test-");
    ASSERT_TRUE(work) << work.error();
    const fs::path mark = work->path() / "ran.txt";
    const fs::path program = work->path() / "kelvo.AppImage";
    const std::size_t piece = 256 * 1024;
    // The script text comes before the 5 MiB of noise, so the size is not a multiple of the piece:
    // 20 full pieces and a short last one. The noise has a fixed seed, so it is the same in every
    // run.
    const std::string bytes = e2e::update::marking_program(mark, 5 * 1024 * 1024);
    e2e::update::write_file(program, bytes);
    const std::string signature = e2e::update::sign(program, e2e::update::test_secret_key());
    ASSERT_FALSE(signature.empty());

    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    e2e::update::serve(*platform, "/update/kelvo.AppImage", bytes);
    e2e::update::serve(*platform, "/update/kelvo.AppImage.minisig", signature);
    json begin = step("kelvo_update_begin",
                      {{"filename", "downloads/Kelvo-2.0.AppImage"}, {"total", bytes.size()}});
    // This key sits on the step beside "cmd" and "args", not among the arguments: it names where
    // the signature is served, not the signature itself.
    begin["signature_from"] = "/update/kelvo.AppImage.minisig";
    // The report step has the outcomes posted while the shell is still there to let the page do
    // it, since a successful install ends the shell. It adds no outcome of its own, so four steps
    // give three outcomes.
    const json steps = {begin,
                        chunks_from("/update/kelvo.AppImage", piece),
                        step("kelvo_update_install"),
                        {{"report", true}}};
    auto run = e2e::start_shell(*platform, {e2e::update::page("install", steps)});
    auto posts = e2e::reports(*platform, "install");
    // Only a lower bound: the page may or may not get another post out before the shell ends.
    ASSERT_GE(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& out = posts[0]["outcomes"];
    ASSERT_EQ(out.size(), 3u) << posts[0].dump();

    // The page asked for "downloads/Kelvo-2.0.AppImage"; only the last part of that name is kept,
    // inside the shell's own directory.
    const fs::path installer = run.tmp_dir() / "kelvo-update" / "Kelvo-2.0.AppImage";
    EXPECT_EQ(outcome_text(out[0]), "ok " + json(installer.string()).dump());
    std::vector<std::uint64_t> received;
    // The bound reaches one piece past the end so that a short last piece is counted. With 600
    // bytes in pieces of 256 this gives 256, 512, 600; with exactly 512 bytes it stops at 512 and
    // adds no repeat.
    for (std::uint64_t at = piece; at < bytes.size() + piece; at += piece)
        received.push_back(std::min<std::uint64_t>(at, bytes.size()));
    EXPECT_EQ(out[1]["values"], json(received));
    std::vector<std::string> events;
    for (auto r : received)
        events.push_back(progress(r, bytes.size()));
    EXPECT_EQ(posts[0]["events"], json(events));
    EXPECT_EQ(outcome_text(out[2]), "ok " + json(installer.string()).dump());

    auto status = run.wait(20s);
    ASSERT_TRUE(status) << "the shell did not end";
    EXPECT_TRUE(status->ok()) << status->describe();
    EXPECT_EQ(e2e::update::read_file(installer), bytes);
    // The owner may read and run the installer but not write it, and nobody else has any access.
    // The directory around it is likewise closed to everyone but its owner.
    EXPECT_EQ(mode_of(installer), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(mode_of(installer.parent_path()), fs::perms::owner_all);
    // The installer is a process of its own and may still be starting when the shell has ended, so
    // its mark is awaited for up to 10 s.
    for (int i = 0; i < 100 && !fs::exists(mark); ++i)
        std::this_thread::sleep_for(100ms);
    // The zero is the script's argument count: the installer is started with no arguments.
    EXPECT_EQ(e2e::update::read_file(mark), "ran:0");
}

// The steps of one page and what each must answer, with the progress events they cause.
struct Plan {
    // `steps` and `outcomes` grow together in call(), so index i means the same step in both.
    // `events` is one flat list in sending order; a chunk sent through call() rather than pieces()
    // needs its event added by hand.
    json steps = json::array();
    std::vector<std::string> outcomes;
    std::vector<std::string> events;

    void call(json s, std::string expected) {
        steps.push_back(std::move(s));
        outcomes.push_back(std::move(expected));
    }
    // `bytes` sent from `path` in pieces of `piece`, counted on from `before` of `total`.
    void pieces(const std::string& path, std::size_t size, std::size_t piece, std::uint64_t total,
                std::uint64_t before = 0) {
        json values = json::array();
        for (std::size_t at = 0; at < size; at += piece) {
            // The last piece is cut to what is left. For 301 bytes in pieces of 200 against a
            // total of 300, the counts are 200 and 301, and the events say 67 and 100 percent.
            // `size` must be the length of what is served at `path`, or the counts will not match.
            const std::uint64_t received = before + std::min(at + piece, size);
            values.push_back(received);
            events.push_back(progress(received, total));
        }
        // However many pieces are sent, the page sees one step with one outcome that lists every
        // count.
        call(chunks_from(path, piece), "chunks " + values.dump());
    }
};

std::string plan_text(const json& outcome) {
    // A chunks outcome carries a list under "values" instead of a single answer, so it gets its
    // own text form, the one that pieces() writes as its expectation.
    if (outcome.value("cmd", "") == "chunks")
        return outcome.value("ok", false) ? "chunks " + outcome["values"].dump()
                                          : "error " + outcome.value("error", "");
    return outcome_text(outcome);
}

// One page runs the whole plan in one shell, so each step meets the state the steps before it
// left. Moving or dropping a step can change the answers that follow.
TEST(Update, WhatIsNotThePublishersOrNotWholeIsRefusedAndNothingStarts) {
    auto work = harness::TempDir::make("kelvo-update-test-");
    ASSERT_TRUE(work) << work.error();
    const fs::path mark = work->path() / "ran.txt";
    const fs::path program = work->path() / "kelvo.AppImage";
    const std::string bytes = e2e::update::marking_program(mark, 40000);
    e2e::update::write_file(program, bytes);
    const std::string by_publisher = e2e::update::sign(program, e2e::update::test_secret_key());
    const std::string by_other = e2e::update::sign(program, e2e::update::other_key(work->path()));
    std::string changed = bytes;
    // One flipped bit, well inside the noise, keeps the length the same, so the size check passes
    // and only the signature can tell the difference.
    changed[bytes.size() / 2] ^= 1;
    const fs::path exe = work->path() / "setup.exe";
    // Exactly 1000 bytes, the size given to pieces() further down. The system cannot run such a
    // file, so starting it fails even though its signature is good.
    e2e::update::write_file(exe, "MZ\x90" + std::string(997, 'x'));
    const std::string exe_signature = e2e::update::sign(exe, e2e::update::test_secret_key());
    ASSERT_FALSE(by_publisher.empty() || by_other.empty() || exe_signature.empty());

    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    e2e::update::serve(*platform, "/u/program", bytes);
    e2e::update::serve(*platform, "/u/changed", changed);
    e2e::update::serve(*platform, "/u/by-publisher", by_publisher);
    e2e::update::serve(*platform, "/u/by-other", by_other);
    e2e::update::serve(*platform, "/u/exe", e2e::update::read_file(exe));
    e2e::update::serve(*platform, "/u/exe-signature", exe_signature);
    e2e::update::serve(*platform, "/u/301", std::string(301, 'k'));
    e2e::update::serve(*platform, "/u/300", std::string(300, 'k'));

    // The shell's temporary directory is not known until it runs, so the plan holds only the file
    // name after "path "; the comparison loop puts the full path in its place.
    auto path_answer = [](std::string_view name) { return "path " + std::string(name); };
    const std::size_t size = bytes.size(), piece = 16384;
    auto begin = [](std::string filename, std::optional<std::uint64_t> total,
                    std::string signature_from = {}) {
        // An absent total or signature is left out of the step altogether, not sent as null or as
        // empty text.
        json args = {{"filename", filename}};
        if (total)
            args["total"] = *total;
        json s = step("kelvo_update_begin", args);
        if (!signature_from.empty())
            s["signature_from"] = signature_from;
        return s;
    };

    Plan plan;
    plan.call(step("kelvo_update_install"), "error no download in progress");
    plan.call(step("kelvo_update_chunk", {{"data", "QQ=="}}), "error no download in progress");
    // Arguments that do not decode leave the slot as it was.
    const std::string bad_total = "error invalid args `total` for command `kelvo_update_begin`: ";
    const std::string range = "type must be an integer from 0 to 18446744073709551615, but is ";
    // All three are numbers but none fits an unsigned 64-bit integer: one is negative, one has a
    // fraction, one is too large. A string fails earlier, on its type, and so gets a different
    // message.
    for (const auto& [total, shown] :
         std::vector<std::pair<json, std::string>>{{-1, "-1"}, {1.9, "1.9"}, {1e30, "1e+30"}})
        plan.call(step("kelvo_update_begin", {{"filename", "x.deb"}, {"total", total}}),
                  bad_total + range + shown);
    plan.call(step("kelvo_update_begin", {{"filename", "x.deb"}, {"total", "300"}}),
              bad_total + "[json.exception.type_error.302] type must be number, but is string");
    plan.call(step("kelvo_update_begin", {{"filename", "x.deb"}, {"signature", 5}}),
              "error invalid args `signature` for command `kelvo_update_begin`: "
              "[json.exception.type_error.302] type must be string, but is number");
    // Still no download, which shows that none of the failed begins above opened one.
    plan.call(step("kelvo_update_install"), "error no download in progress");
    // Not signed, signed by someone else, changed after signing.
    plan.call(begin("a.AppImage", size), path_answer("a.AppImage"));
    plan.pieces("/u/program", size, piece, size);
    plan.call(step("kelvo_update_install"), "error update signature missing");
    plan.call(begin("b.AppImage", size, "/u/by-other"), path_answer("b.AppImage"));
    plan.pieces("/u/program", size, piece, size);
    plan.call(step("kelvo_update_install"), "error update signature by another key");
    plan.call(begin("c.AppImage", size, "/u/by-publisher"), path_answer("c.AppImage"));
    plan.pieces("/u/changed", size, piece, size);
    plan.call(step("kelvo_update_install"), "error update signature invalid");
    // Sizes are checked before the signature.
    plan.call(begin("d.deb", 300), path_answer("d.deb"));
    // Nothing was sent, so 0 of 300 is too few; the next case sends 300 against 299, too many.
    // None of these downloads has a signature, so checking that first would answer "update
    // signature missing" instead.
    plan.call(step("kelvo_update_install"), "error incomplete download");
    plan.call(begin("e.deb", 299), path_answer("e.deb"));
    plan.pieces("/u/300", 300, 300, 299);
    plan.call(step("kelvo_update_install"), "error size mismatch");
    plan.call(begin("f.deb", 300), path_answer("f.deb"));
    plan.pieces("/u/301", 301, 200, 300);
    // The URL form of base64 is refused. It causes no event, and the download stays open: the
    // install after it still complains of the size, not of a missing download.
    plan.call(step("kelvo_update_chunk", {{"data", "QQ-_"}}), "error bad base64");
    plan.call(step("kelvo_update_install"), "error size mismatch");
    // Begun again: the file is emptied and the count starts over.
    plan.call(begin("f.deb", 0), path_answer("f.deb"));
    // Missing padding is accepted, and the answer is 1, not 302, because the count began again
    // from zero.
    plan.call(step("kelvo_update_chunk", {{"data", "QQ"}}), "ok 1");
    // This chunk did not go through pieces(), so its event is added here; a total of 0 makes its
    // percent -1.
    plan.events.push_back(progress(1, 0));
    // Signed and whole, with no announced size: it is started, and cannot run here.
    plan.call(begin("C:\\Downloads\\Kelvo Setup.EXE", std::nullopt, "/u/exe-signature"),
              path_answer("KelvoSetup.EXE"));
    // With no size announced, the events carry a total of 0 and a percent of -1. The signature was
    // made for a file called setup.exe and holds under the new name.
    plan.pieces("/u/exe", 1000, 1000, 0);
    // Getting as far as the system's own error means that the size and signature checks were
    // passed. The shell does not end on a failed start, as the next call being answered shows.
    plan.call(step("kelvo_update_install"), "error Failed to start installer: Exec format error");
    plan.call(step("kelvo_app_ready"), "ok null");

    auto run = e2e::start_shell(*platform, {e2e::update::page("refused", plan.steps)});
    auto posts = e2e::reports(*platform, "refused");
    ASSERT_EQ(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& out = posts[0]["outcomes"];
    ASSERT_EQ(out.size(), plan.outcomes.size()) << posts[0].dump();
    const fs::path downloads = run.tmp_dir() / "kelvo-update";
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(plan.steps[i].dump().substr(0, 120));
        std::string expected = plan.outcomes[i];
        // Turns the plan's "path " mark into the answer the shell gives: the file's full path as a
        // JSON string.
        if (expected.starts_with("path "))
            expected = "ok " + json((downloads / expected.substr(5)).string()).dump();
        EXPECT_EQ(plan_text(out[i]), expected);
    }
    EXPECT_EQ(posts[0]["events"], json(plan.events));

    // An empty result means the shell is still running. The wait also gives a wrongly started
    // installer time to leave its mark before the next check.
    EXPECT_FALSE(run.wait(1500ms)) << "the shell ended";
    EXPECT_FALSE(fs::exists(mark)) << "a refused installer ran";
    // Refused files are gone; nothing left behind may be run but the one that was started.
    for (const char* name : {"a.AppImage", "b.AppImage", "c.AppImage"})
        EXPECT_FALSE(fs::exists(downloads / name)) << name;
    for (const auto& entry : fs::directory_iterator(downloads)) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        const bool started = entry.path().filename() == "KelvoSetup.EXE";
        // Compared both ways: the started file must have an execute bit, and every other file left
        // here must have none, whether for owner, group or others.
        EXPECT_EQ((mode_of(entry.path()) & exec) != fs::perms::none, started);
    }
}

// Another local user can create "kelvo-update" in a shared temporary directory first: as a link
// to a place of theirs, or as a directory they own. Neither is used.
TEST(Update, APlantedDownloadDirectoryIsRefused) {
    // Giving a directory to another user with chown needs root, so the test is skipped for anyone
    // else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a directory of another owner takes root";
    auto shared_tmp = harness::TempDir::make("kelvo-shared-tmp-");
    ASSERT_TRUE(shared_tmp) << shared_tmp.error();
    const fs::path tmp = shared_tmp->path();
    // Open to all with the sticky bit, as a shared /tmp usually is.
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit);
    const fs::path theirs = tmp / "theirs";
    fs::create_directory(theirs);
    fs::create_directory_symlink(theirs, tmp / "kelvo-update");

    json begin = step("kelvo_update_begin", {{"filename", "kelvo.deb"}, {"total", 3}});
    // The same begin is tried twice, once against the link and once against the directory. The
    // "go" step holds the page between them until the test has made the swap, and it adds no
    // outcome.
    const json steps = {begin, {{"go", "planted-go"}}, begin, step("kelvo_app_ready")};
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    auto run = e2e::start_shell(*platform, {e2e::update::page("planted", steps)},
                                {{"TMPDIR", tmp.string()}});
    // The first post shows that the page has reached its "go" step, so the first begin has been
    // answered and the link can be replaced.
    ASSERT_EQ(e2e::reports(*platform, "planted").size(), 1u)
        << e2e::bridge::what_happened(*platform, run);

    // Now a directory of someone else's, open to all, in place of the link.
    fs::remove(tmp / "kelvo-update");
    fs::create_directory(tmp / "kelvo-update");
    // Set explicitly because the umask may have taken bits away when the directory was created.
    fs::permissions(tmp / "kelvo-update", fs::perms::all);
    ASSERT_EQ(::chown((tmp / "kelvo-update").c_str(), 65534, 65534), 0);
    // Lets the page go on, so this must come after the owner and mode are in place.
    platform->server().results().add("planted-go", "{}");

    auto posts = e2e::reports(*platform, "planted", 2);
    ASSERT_EQ(posts.size(), 2u) << e2e::bridge::what_happened(*platform, run);
    const json& out = posts[1]["outcomes"];
    ASSERT_EQ(out.size(), 3u) << posts[1].dump();
    EXPECT_EQ(outcome_text(out[0]), "error Too many levels of symbolic links");
    EXPECT_EQ(outcome_text(out[1]), "error Operation not permitted");
    EXPECT_EQ(outcome_text(out[2]), "ok null");
    // A refusal must also leave no trace: no file in either place, and the planted directory's
    // mode not tightened to the owner's alone.
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_TRUE(fs::is_empty(tmp / "kelvo-update"));
    EXPECT_EQ(mode_of(tmp / "kelvo-update"), fs::perms::all);
}

TEST(Update, EveryWindowThatListensSeesTheProgress) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    e2e::update::serve(*platform, "/u/301", std::string(301, 'k'));
    const json sender = {{{"go", "sender-go"}},
                         step("kelvo_update_begin", {{"filename", "kelvo.deb"}, {"total", 300}}),
                         chunks_from("/u/301", 200)};
    const json watcher = {{{"go", "watcher-go"}}};
    auto run = e2e::start_shell(
        *platform, {e2e::update::page("sender", sender)},
        {{"KELVO_TEST_WINDOWS", "private-1 " + e2e::update::page("watcher", watcher)}},
        KELVO_TEST_SHELL);
    // Both pages listen before they wait.
    ASSERT_EQ(e2e::reports(*platform, "sender").size(), 1u);
    ASSERT_EQ(e2e::reports(*platform, "watcher").size(), 1u)
        << e2e::bridge::what_happened(*platform, run);
    // The sender is let go only when both pages are listening; otherwise the watcher could miss
    // the first event.
    platform->server().results().add("sender-go", "{}");
    auto sent = e2e::reports(*platform, "sender", 2);
    ASSERT_EQ(sent.size(), 2u);
    // The watcher is let go after the sender has reported, so the events have been sent by the
    // time it posts what it heard.
    platform->server().results().add("watcher-go", "{}");
    auto watched = e2e::reports(*platform, "watcher", 2);
    ASSERT_EQ(watched.size(), 2u);
    // The received count is passed on as it is, 301 of 300, while the percent stays at 100.
    const json events = {progress(200, 300), progress(301, 300)};
    EXPECT_EQ(sent[1]["events"], events);
    EXPECT_EQ(watched[1]["events"], events);
}

} // namespace

// The directory installers are received in: "kelvo-update" in the system temporary directory
// ($TMPDIR, else /tmp). That directory is shared with every local user, so ours is owner-only and
// every file in it is reached through the directory's descriptor, never by following a link:
// nobody else can plant, swap or read an installer between its arrival and its start.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "signin/store/unique_fd.h"

namespace kelvo {

// One owned-descriptor type for the whole program: the sign-in store's.
using signin::UniqueFd;

struct DownloadDir {
    UniqueFd fd;
    std::string path;
};

// "$TMPDIR/kelvo-update", or "/tmp/kelvo-update" when TMPDIR is unset or empty.
std::string download_dir_path();

// Opens the directory, creating it (and missing parents) when absent. A symbolic link in its
// place answers the system's text for a link where none may be, a directory of another owner
// "Operation not permitted"; one of ours that others may enter is made owner-only.
std::expected<DownloadDir, std::string> open_download_dir();

// A new empty file `name` in the directory, owner-only; an earlier file of that name is removed
// first, so no link or earlier permission carries over.
std::expected<void, std::string> create_empty_file(const DownloadDir& dir, std::string_view name);

// Opens `name` in the directory without following a link: for appending (never creating) or
// for reading.
std::expected<UniqueFd, std::string> open_for_append(const DownloadDir& dir, std::string_view name);
std::expected<UniqueFd, std::string> open_for_reading(const DownloadDir& dir,
                                                      std::string_view name);

// Writes all of `data`, retrying short writes and interruptions.
std::expected<void, std::string> write_all(int fd, const void* data, std::size_t size);

// The system's text for errno `code`.
std::string system_text(int code);

} // namespace kelvo

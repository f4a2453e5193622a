/*
 * Owns a uniquely named directory and deletes it with its contents when the owner goes, unless an
 * environment variable asks to keep it.
 */
#include "harness/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace harness {

namespace {
// Unset, empty and "0" mean delete; other values, even "no", mean keep.
bool keep_dirs() {
    const char* keep = std::getenv("KELVO_KEEP_TEST_DIRS");
    return keep && *keep && std::strcmp(keep, "0") != 0;
}
} // namespace

std::expected<TempDir, std::string> TempDir::make(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return std::unexpected("cannot make a directory " + pattern + ": " + std::strerror(errno));
    return TempDir(std::filesystem::path(buffer.data()));
}

// The source is cleared explicitly because a moved-from path has no specified value, and remove()
// relies on empty meaning "owns nothing".
TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    // Without this check, self-assignment would delete the directory still in use.
    if (this != &other) {
        remove();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

TempDir::~TempDir() {
    remove();
}

void TempDir::remove() {
    if (path_.empty() || keep_dirs())
        return;
    // The error code overload reports file system errors without throwing, which matters in the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

} // namespace harness

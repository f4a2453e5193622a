// A fresh directory that is removed with everything in it when the owner goes away.
// Setting KELVO_KEEP_TEST_DIRS=1 keeps them for a look after a failed test.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace harness {

class TempDir {
public:
    // Made under $TMPDIR (or /tmp) as <prefix>XXXXXX, mode 0700.
    static std::expected<TempDir, std::string> make(const std::string& prefix);

    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }

private:
    explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
    void remove();

    std::filesystem::path path_;
};

} // namespace harness

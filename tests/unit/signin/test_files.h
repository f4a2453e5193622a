// Small file helpers for the store's tests: a private scratch directory, whole-file writes and
// reads, and file ages set on the wall clock.
#pragma once

#include <harness/temp_dir.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

inline harness::TempDir scratch_dir() {
    auto dir = harness::TempDir::make("kelvo-store-test.");
    if (!dir) {
        ADD_FAILURE() << dir.error();
        std::abort();
    }
    return std::move(*dir);
}

inline void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Sets the file's modification time to now + offset on the wall clock (negative: in the past).
inline void set_age(const std::filesystem::path& path, std::chrono::seconds age) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec times[2] = {now, now};
    times[1].tv_sec -= age.count();
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline mode_t permission_bits(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

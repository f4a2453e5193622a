// For the update end-to-end tests: installers signed with the real minisign tool, served to the
// update fixture page (tests/fixtures/e2e/update/update.html), and the page's address.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "e2e_support.h"

namespace e2e::update {

namespace fs = std::filesystem;

// The test build's key pair, made by the build; the secret half never leaves the build tree.
inline fs::path test_secret_key() {
    return fs::path(KELVO_TEST_UPDATE_KEY_DIR) / "test.key";
}

inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Signs `file` with `secret_key` through minisign; gives the signature file's text.
inline std::string sign(const fs::path& file, const fs::path& secret_key) {
    tool_output("minisign", {"-S", "-s", secret_key.string(), "-m", file.string()});
    return read_file(file.string() + ".minisig");
}

// A fresh key pair in `dir` (another publisher's); gives the secret key's path.
inline fs::path other_key(const fs::path& dir) {
    tool_output("minisign", {"-G", "-W", "-p", (dir / "other.pub").string(), "-s",
                             (dir / "other.key").string()});
    return dir / "other.key";
}

// A shell script that writes "ran:<argument count>" to `mark` and ends, followed by `padding`
// bytes of noise it never reads: a program as an installer is one.
inline std::string marking_program(const fs::path& mark, std::size_t padding) {
    std::string text = "#!/bin/sh\nprintf 'ran:%s' \"$#\" > '" + mark.string() + "'\nexit 0\n";
    std::mt19937 noise(7);
    for (std::size_t i = 0; i < padding; ++i)
        text.push_back(static_cast<char>(noise()));
    return text;
}

// Serves `bytes` at `path` on every test host.
inline void serve(harness::TestPlatform& platform, const std::string& path, std::string bytes) {
    platform.server().replies().set_standing(
        path, {.body = std::move(bytes), .content_type = "application/octet-stream"});
}

inline std::string page(std::string_view key, const nlohmann::json& steps) {
    return fixture_url(app_host, "update/update.html",
                       "key=" + percent_encode(key) + "&steps=" + percent_encode(steps.dump()));
}

inline nlohmann::json step(std::string_view cmd, nlohmann::json args = nlohmann::json::object()) {
    return {{"cmd", cmd}, {"args", std::move(args)}};
}

inline nlohmann::json chunks_from(std::string_view path, std::size_t piece) {
    return {{"chunks_from", path}, {"piece", piece}};
}

} // namespace e2e::update

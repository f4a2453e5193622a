// For the speech end-to-end tests: a directory put first on the shell's PATH with the stand-ins
// of tests/fixtures/e2e/speech (a recording spd-say and a `which` that finds only what is in that
// directory), and the argument vectors that the recording spd-say left.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "harness/paths.h"
#include "harness/temp_dir.h"

namespace e2e::speech {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

class SpeechTools {
public:
    // A bin directory holding the stand-ins named in `tools` ("spd-say", "which"), and an
    // empty log directory for the recordings.
    static SpeechTools make(const std::vector<std::string>& tools) {
        auto dir = harness::TempDir::make("kelvo-speech-");
        if (!dir) {
            ADD_FAILURE() << dir.error();
            std::abort();
        }
        SpeechTools t(std::move(*dir));
        fs::create_directories(t.bin());
        fs::create_directories(t.log());
        for (const auto& tool : tools)
            t.install(tool);
        return t;
    }

    fs::path bin() const { return dir_.path() / "bin"; }
    fs::path log() const { return dir_.path() / "log"; }

    void install(const std::string& tool) const {
        fs::copy_file(harness::fixtures_dir() / "e2e/speech" / tool, bin() / tool,
                      fs::copy_options::overwrite_existing);
        fs::permissions(bin() / tool, fs::perms::owner_all);
    }

    // The shell's environment: the stand-ins first on PATH (with `rest` after them), the log.
    harness::Environment env(const std::string& rest = "/usr/bin:/bin") const {
        std::string path = bin().string();
        if (!rest.empty())
            path += ":" + rest;
        return {{"PATH", path}, {"KELVO_SPEECH_LOG", log().string()}};
    }

    // Every recorded call so far, in no particular order.
    std::vector<Argv> calls() const {
        std::vector<Argv> out;
        for (const auto& entry : fs::directory_iterator(log())) {
            if (!entry.path().filename().string().starts_with("call."))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            Argv argv;
            std::string arg;
            while (std::getline(in, arg, '\0'))
                argv.push_back(arg);
            out.push_back(argv);
        }
        return out;
    }

    // The recorded calls once at least `count` are there (or after 30 s).
    std::vector<Argv> calls(std::size_t count) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto seen = calls();
        while (seen.size() < count && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = calls();
        }
        return seen;
    }

private:
    explicit SpeechTools(harness::TempDir dir) : dir_(std::move(dir)) {}
    harness::TempDir dir_;
};

inline bool is_cancel(const Argv& argv) {
    return argv == Argv{"-C"};
}

inline std::size_t cancels(const std::vector<Argv>& calls) {
    return std::count_if(calls.begin(), calls.end(), is_cancel);
}

// The speaking calls: every call but the cancels.
inline std::vector<Argv> spoken(const std::vector<Argv>& calls) {
    std::vector<Argv> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [](const Argv& a) { return !is_cancel(a); });
    return out;
}

// The speaking call whose text (its last argument) is `text`, or an empty vector.
inline Argv spoken_text(const std::vector<Argv>& calls, const std::string& text) {
    for (const auto& a : spoken(calls))
        if (!a.empty() && a.back() == text)
            return a;
    return {};
}

} // namespace e2e::speech

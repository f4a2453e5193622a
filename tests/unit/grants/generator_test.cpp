// Runs the grant generator itself: again on the committed config (it must give what the build
// compiled), and on small faulty inputs (each must fail the build with a clear message).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/build_settings.h"

namespace fs = std::filesystem;

namespace {

// Carries one generator run back to its test. status keeps -1 when the pipe cannot be opened or
// the process ends without a normal exit, so a test that expects 0 fails in both cases.
struct GeneratorRun {
    int status = -1;
    std::string output;
};

// Puts an argument in single quotes, inside which the shell expands nothing. A quote in the
// argument closes the quoting, adds an escaped quote and opens it again, so it's becomes
// 'it'\''s'. Without this, a path with a space would reach the generator as two arguments.
std::string shell_quote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

GeneratorRun run_generator(const std::vector<std::string>& args) {
    std::string command = shell_quote(GRANTS_GENERATOR);
    for (const auto& a : args)
        command += " " + shell_quote(a);
    // popen reads standard output only, so standard error is joined to it; the tests search the
    // output for error messages and print it when a run fails.
    command += " 2>&1";
    GeneratorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    std::size_t n;
    // The pipe is drained to its end before pclose, otherwise a generator with much to say could
    // block on a full pipe or be ended by writing to a closed one.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        run.output.append(buf, n);
    int raw = pclose(pipe);
    // pclose returns a wait status and not the exit code, so the code has to be unpacked. A
    // process ended by a signal has none and counts as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Reads in binary mode so that line endings are compared as they are on disk. A file that cannot
// be opened gives an empty string and no error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hosts come from the build's own settings header, so a regenerated table differs from the
// compiled one only if the generator or the config does.
std::vector<std::string> settings() {
    return {"--set", "APP_HOST=" + std::string(kelvo::build::app_host),
            "--set", "SECOND_HOST=" + std::string(kelvo::build::second_host),
            "--set", "PLATFORM_DOMAIN=" + std::string(kelvo::build::platform_domain)};
}

// Gives each test an empty directory of its own for the generator's output and removes it
// afterwards. The process id and the test name keep parallel runs apart.
class OutDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = "grants-gen-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, as in SucceedsOrFailsWithItsMessage/Good, so
        // this path can be two levels deep and needs create_directories below.
        dir_ = fs::temp_directory_path() / name;
        // Clears what an earlier process with the same id may have left; the check that a failed
        // run wrote no source depends on an empty start.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

using RegeneratedTable = OutDir;

TEST_F(RegeneratedTable, IsByteForByteWhatTheBuildCompiled) {
    std::vector<std::string> manifests;
    for (const auto& entry : fs::directory_iterator(fs::path(GRANTS_CONFIG_DIR) / "permissions")) {
        if (entry.path().extension() == ".json")
            manifests.push_back(entry.path().string());
    }
    // directory_iterator promises no order, so sorting fixes the order in which the manifests
    // reach the generator.
    std::sort(manifests.begin(), manifests.end());
    // Adding or removing a permission manifest means changing this number. It also stops the test
    // early when the directory holds the wrong files.
    ASSERT_EQ(manifests.size(), 11u);

    std::vector<std::string> args = {"--capability", std::string(GRANTS_CONFIG_DIR) +
                                                         "/capabilities/panel-access.json"};
    for (const auto& m : manifests) {
        args.push_back("--manifest");
        args.push_back(m);
    }
    for (const auto& s : settings())
        args.push_back(s);
    args.insert(args.end(), {"--out-dir", dir_.string(), "--name", "generated_grants"});

    GeneratorRun run = run_generator(args);
    // Stops here on failure, since comparing files that were never written would only hide the
    // generator's message.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_file(dir_ / "generated_grants.cpp"),
              read_file(fs::path(GRANTS_GENERATED_DIR) / "generated_grants.cpp"));
    EXPECT_EQ(read_file(dir_ / "generated_grants.h"),
              read_file(fs::path(GRANTS_GENERATED_DIR) / "generated_grants.h"));
}

// One row of the table below. The capability and manifest names are relative to the fixtures
// directory, and a manifest may be listed twice on purpose.
struct Fault {
    const char* name;
    const char* capability;
    std::vector<const char*> manifests;
    std::vector<std::string> extra;    // more arguments
    std::vector<const char*> messages; // each must be in the output; none: the run must succeed
};

// OutDir already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GeneratorInput : public OutDir, public ::testing::WithParamInterface<Fault> {};

TEST_P(GeneratorInput, SucceedsOrFailsWithItsMessage) {
    const Fault& f = GetParam();
    fs::path fixtures(GRANTS_FIXTURES_DIR);
    std::vector<std::string> args = {"--capability", (fixtures / f.capability).string()};
    for (const char* m : f.manifests) {
        args.push_back("--manifest");
        args.push_back((fixtures / m).string());
    }
    args.insert(args.end(), {"--set", "APP_HOST=app.demo.test"});
    // Extra arguments follow the common setting, so a row can add one of its own, as
    // SettingThatIsNoHostName does with SECOND_HOST.
    args.insert(args.end(), f.extra.begin(), f.extra.end());
    // No --name is given here, yet the checks below look for generated_grants.cpp, so this also
    // pins the default output name.
    args.insert(args.end(), {"--out-dir", dir_.string()});

    GeneratorRun run = run_generator(args);
    if (f.messages.empty()) {
        ASSERT_EQ(run.status, 0) << run.output;
        std::string source = read_file(dir_ / "generated_grants.cpp");
        EXPECT_NE(source.find("\"plugin:demo|ping\""), std::string::npos);
        EXPECT_NE(source.find("{\"alpha\", grants_0}"), std::string::npos);
        // Follows the setting through to the table: APP_HOST=app.demo.test must come out as a full
        // https origin.
        EXPECT_NE(source.find("\"https://app.demo.test\""), std::string::npos);
        return;
    }
    EXPECT_NE(run.status, 0);
    // A run that never started has status -1 and would pass the check above, so the generator's
    // own error text is required as well.
    EXPECT_NE(run.output.find("error: "), std::string::npos) << run.output;
    // Messages are matched in pieces because the fixture's full path, which differs between
    // machines, stands between them.
    for (const char* m : f.messages)
        EXPECT_NE(run.output.find(m), std::string::npos) << run.output;
    // A failed run must leave no source behind that a later build step could pick up.
    EXPECT_FALSE(fs::exists(dir_ / "generated_grants.cpp"));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GeneratorInput,
    ::testing::Values(
        Fault{"Good", "capability-good.json", {"manifest-app.json", "manifest-demo.json"}, {}, {}},
        Fault{"UnknownPermission",
              "capability-unknown-permission.json",
              {"manifest-app.json", "manifest-demo.json"},
              {},
              {"capability \"demo-access\" (", "capability-unknown-permission.json)",
               "names unknown permission \"allow-gamma\""}},
        Fault{"DuplicateCommand",
              "capability-good.json",
              {"manifest-duplicate-command.json", "manifest-demo.json"},
              {},
              {"manifest \"__app-acl__\" (", "manifest-duplicate-command.json)",
               "names command \"alpha\" twice: in \"allow-alpha\" and in \"allow-alpha-again\""}},
        Fault{"UnknownSetMember",
              "capability-good.json",
              {"manifest-app.json", "manifest-unknown-member.json"},
              {},
              {"set \"default\" names unknown permission \"allow-pong\""}},
        Fault{"SameManifestTwice",
              "capability-good.json",
              {"manifest-app.json", "manifest-demo.json", "manifest-demo.json"},
              {},
              {"manifest \"core:demo\" is defined twice"}},
        Fault{"SettingThatIsNoHostName",
              "capability-good.json",
              {"manifest-app.json", "manifest-demo.json"},
              {"--set", "SECOND_HOST=evil.test/x"},
              {"setting SECOND_HOST: \"evil.test/x\" is not a host name"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

/*
 * Starts real programs through run_child and start_child and looks at what they leave behind.
 * run_child waits and gives the exit status, while start_child returns once the program has
 * started or failed to start. Programs report by writing to files in a scratch directory named
 * after this process, which the tests then read. Children that nobody waits for are looked up in
 * the process tree.
 */
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "commands/child_process.h"
#include "harness/process_tree.h"

namespace {

namespace fs = std::filesystem;

// Our own children that have ended but were never waited for.
int zombie_children() {
    // Z is the state letter of an ended process whose parent has not yet collected its status. The
    // count covers all children of this process, including those of earlier tests.
    int zombies = 0;
    for (const auto& child : harness::children_of(getpid()))
        zombies += child.state == 'Z';
    return zombies;
}

fs::path scratch(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("child-process-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
}

TEST(ChildProcess, RunsThroughPathWithTheArgumentsAsGivenAndGivesTheStatus) {
    auto out = scratch("argv.txt");
    // With sh -c, the argument after the script becomes $0 and the rest become "$@". So the output
    // path is $0 and three arguments are printed, each followed by a bar. A further shell on the
    // way would split "a b", run the rm or expand $HOME.
    std::vector<std::string> argv = {"sh",         "-c",  "printf '%s|' \"$@\" > \"$0\"; exit 7",
                                     out.string(), "a b", "; rm -rf /",
                                     "$HOME"};
    auto status = kelvo::run_child(argv);
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(*status, 7);
    std::ifstream in(out);
    std::string seen((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(seen, "a b|; rm -rf /|$HOME|");
}

TEST(ChildProcess, StartFailuresCarryTheSystemsText) {
    std::vector<std::string> missing = {"kelvo-no-such-program-anywhere"};
    // A shell would report a missing program as status 127; here the failure must come back from
    // the start itself.
    auto r = kelvo::start_child(missing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "No such file or directory");

    // A file marked executable that is no program must not be handed to a shell instead.
    auto bogus = scratch("setup.exe");
    // The temporary stream closes at the end of the statement, so the file is complete and no
    // longer open for writing when it is started; otherwise the start could fail as busy.
    std::ofstream(bogus) << "MZ not a program here\n";
    fs::permissions(bogus, fs::perms::owner_all);
    std::vector<std::string> exe = {bogus.string(), "/S"};
    auto e = kelvo::start_child(exe);
    ASSERT_FALSE(e);
    // The execvp family reruns such a file with sh, so getting this text shows that the fallback
    // is not taken.
    EXPECT_EQ(e.error(), "Exec format error");

    // An empty list names no program, and must be refused before its first element is used.
    EXPECT_FALSE(kelvo::start_child(std::vector<std::string>{}));
}

TEST(ChildProcess, ReleasedChildrenAreReapedWithoutWaiting) {
    std::vector<std::string> argv = {"true"};
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(kelvo::start_child(argv, {.quiet = true}));
    // Starts at -1 so that the loop looks at least once, then polls for up to 100 * 50 ms = 5 s
    // and stops as soon as no zombie is left.
    int zombies = -1;
    for (int tries = 0; tries < 100 && zombies != 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        zombies = zombie_children();
    }
    EXPECT_EQ(zombies, 0);
}

TEST(ChildProcess, ProgramFromADescriptorRunsWhatWasOpenedNotWhatThePathNowNames) {
    auto script = scratch("installer.appimage");
    auto mark = scratch("ran.txt");
    std::ofstream(script) << "#!/bin/sh\nprintf 'opened %s' \"$1\" > '" << mark.string() << "'\n";
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_exec);
    // Close-on-exec makes this the harder case: a script's interpreter has to read the file after
    // the exec, which a binary does not need.
    int fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The path now names another program; the descriptor still holds the first.
    auto other = scratch("other");
    std::ofstream(other) << "#!/bin/sh\necho swapped > '" << mark.string() << "'\n";
    fs::permissions(other, fs::perms::owner_all);
    // The rename replaces the directory entry only; the first file lives on while the descriptor
    // is open.
    fs::rename(other, script);

    std::vector<std::string> argv = {script.string(), "x"};
    // The path is still passed as the program's name, but program_fd decides what runs. The first
    // script writes "opened x", the second would write "swapped".
    auto status = kelvo::run_child(argv, {.program_fd = fd});
    ::close(fd);
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(*status, 0);
    std::ifstream in(mark);
    std::string seen((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(seen, "opened x");
}

} // namespace

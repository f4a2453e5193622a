// Starting the shell's child processes: the speech tool, installers, the URL opener and a second
// shell. A child is started from an argument vector, never through a shell, so no text a page sends
// can become a command line.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <sys/types.h>

namespace kelvo {

struct ChildOptions {
    // Standard output and error to the null device instead of the shell's own.
    bool quiet = false;
    // Run the file open at this descriptor rather than look argv[0] up, so that what was
    // checked through the descriptor is what runs; argv[0] is then only the name the program
    // is given. The child keeps the descriptor open (a script's interpreter reads it).
    int program_fd = -1;
};

// Starts argv[0] (or options.program_fd), searched through PATH when it holds no slash, with the
// shell's environment and working directory. The child is reaped by a thread of its own, so it
// never lingers as a zombie and nobody waits for it. The error is the system's text for why it
// could not start ("No such file or directory", "Exec format error", ...).
std::expected<pid_t, std::string> start_child(std::span<const std::string> argv,
                                              ChildOptions options = {});

// Starts like start_child, then waits for the child to end; gives its exit status (128 + the
// signal number when a signal ended it).
std::expected<int, std::string> run_child(std::span<const std::string> argv,
                                          ChildOptions options = {});

} // namespace kelvo

#include "signin/diagnostic.h"

#include <cerrno>
#include <unistd.h>

namespace kelvo::signin {

std::string diagnostic_line(std::string_view message) {
    std::string line = "[kelvo-signin] ";
    line.append(message);
    line.push_back('\n');
    return line;
}

void log_signin(std::string_view message) {
    const std::string line = diagnostic_line(message);
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string msg_start_own(std::string_view word) {
    std::string message = "start: own sign-in (";
    message.append(word);
    message.push_back(')');
    return message;
}

std::string msg_step_failed(std::string_view step, std::string_view word) {
    std::string message(step);
    message.append(": ");
    message.append(word);
    return message;
}

} // namespace kelvo::signin

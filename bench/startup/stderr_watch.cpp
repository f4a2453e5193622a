/*
 * Polls the file that holds a child's standard error until a given text appears in it. Each pass
 * appends the new bytes to one growing string, takes the time, searches, and only then looks at
 * whether the child has ended or the deadline has passed.
 */
#include "stderr_watch.h"

#include <fstream>
#include <thread>

namespace bench {

namespace {

// Appends what the file holds beyond what `text` already has.
void read_more(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(text.size()));
    char buffer[4096];
    // The last, short block makes read() fail yet still delivers bytes, so gcount() decides
    // whether there is more to append.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
}

} // namespace

std::expected<std::chrono::steady_clock::time_point, std::string>
wait_for_stderr(harness::ChildProcess& child, std::string_view needle,
                std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    std::string text;
    std::size_t searched = 0; // text before this offset holds no start of the needle
    while (true) {
        read_more(child.stderr_path(), text);
        // Taken before the search, so the time spent searching isn't counted.
        const auto now = clock::now();
        if (text.find(needle, searched) != std::string::npos)
            return now;
        // Steps back by the needle's length because it may arrive split over two reads: with 100
        // bytes read and a needle of 20, the next search starts at 80.
        searched = text.size() > needle.size() ? text.size() - needle.size() : 0;
        if (!child.running())
            return std::unexpected("the program ended before \"" + std::string(needle) +
                                   "\"; its standard error:\n" + text);
        if (now >= deadline)
            return std::unexpected("no \"" + std::string(needle) + "\" within " +
                                   std::to_string(timeout.count()) + " ms; standard error:\n" +
                                   text);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace bench

/*
 * Builds and writes a hosts file that sends a fixed list of host names to one address and keeps
 * the machine's other entries. Machine lines naming a listed host are left out, so they cannot
 * compete with the new ones.
 */
#include "standin/test_hosts.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace standin {

namespace {
constexpr std::array hosts{
#include "standin/test_hosts.inc"
};

bool names_a_test_host(const std::string& line) {
    // Text from # on is a comment; without one, find gives npos and the whole line is read.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    words >> word; // the address
    while (words >> word)
        if (std::ranges::find(hosts, word) != hosts.end())
            return true;
    return false;
}

} // namespace

std::span<const std::string_view> test_hosts() {
    return hosts;
}

std::string hosts_file_text(const std::string& address, std::string_view machine_hosts) {
    std::string out = "# The stand-in platform's test hosts (a test's own copy of /etc/hosts)\n";
    for (const char* prefix : {"", "::ffff:"})
        for (auto host : hosts)
            ((out += prefix) += address + ' ') += std::string(host) + '\n';
    out += "# The machine's /etc/hosts\n";
    std::istringstream lines{std::string(machine_hosts)};
    for (std::string line; std::getline(lines, line);)
        if (!names_a_test_host(line))
            out += line + '\n';
    return out;
}

std::expected<void, std::string> write_hosts_file(const std::filesystem::path& path,
                                                  const std::string& address) {
    std::ostringstream machine;
    if (std::ifstream in("/etc/hosts"); in)
        machine << in.rdbuf();
    auto scratch = path;
    // Written beside the target and then renamed over it, so readers never see a half-written
    // file; the process id keeps concurrent processes apart.
    scratch += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(scratch, std::ios::trunc);
        out << hosts_file_text(address, machine.view());
        // Flush first, or a failed write could stay hidden in the buffer when the stream is
        // tested.
        out.flush();
        if (!out)
            return std::unexpected("cannot write " + scratch.string());
    }
    std::error_code ec;
    std::filesystem::rename(scratch, path, ec);
    if (ec) {
        std::filesystem::remove(scratch, ec);
        return std::unexpected("cannot write " + path.string());
    }
    return {};
}

} // namespace standin

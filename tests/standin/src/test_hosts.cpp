#include "standin/test_hosts.h"

#include <array>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace standin {

namespace {
constexpr std::array hosts{
#include "standin/test_hosts.inc"
};
} // namespace

std::span<const std::string_view> test_hosts() {
    return hosts;
}

std::expected<void, std::string> write_hosts_file(const std::filesystem::path& path,
                                                  const std::string& address) {
    auto scratch = path;
    scratch += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(scratch, std::ios::trunc);
        for (auto host : hosts)
            out << address << ' ' << host << '\n';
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

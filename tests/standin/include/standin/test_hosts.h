// The host names of the stand-in platform (tests/standin/test-hosts.txt) and the hosts file that
// sends all of them to one instance's address: bind-mounted over /etc/hosts for the processes of
// a test, so the system's own resolver answers for them.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace standin {

std::span<const std::string_view> test_hosts();

// The hosts file text: every test host at `address` (IPv4) and at its IPv4-mapped IPv6 form,
// so that an IPv6 lookup is answered here too and never goes out to a DNS server; then the
// lines of `machine_hosts` (the machine's /etc/hosts) that name no test host.
std::string hosts_file_text(const std::string& address, std::string_view machine_hosts);

// Writes (atomically, by rename) hosts_file_text(address, <the machine's /etc/hosts>).
std::expected<void, std::string> write_hosts_file(const std::filesystem::path& path,
                                                  const std::string& address);

} // namespace standin

// The host names of the stand-in platform (tests/standin/test-hosts.txt) and the nss_wrapper
// hosts file that sends all of them to one instance's address.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace standin {

std::span<const std::string_view> test_hosts();

// Writes (atomically, by rename) a hosts file mapping every test host to `address`.
std::expected<void, std::string> write_hosts_file(const std::filesystem::path& path,
                                                  const std::string& address);

} // namespace standin

/*
 * Checks the list of test host names and the hosts file built from it. The text is first built
 * from a made-up machine file, where the exact lines are known, and then written to disk on the
 * real machine and read back. Both tests pass the text through lines_of, so they compare entries
 * and not comment lines.
 */
#include <standin/test_hosts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

TEST(TestHostsTest, HoldsThePlatformHostsAndForeignLookAlikes) {
    auto hosts = standin::test_hosts();
    for (std::string_view host :
         {"app.kelvo.test", "play.kelvo.test", "kelvo.test", "a.b.kelvo.test", "other.kelvo.test",
          "evil.example.test", "example.test", "kelvo.test.example.test", "evilkelvo.test"})
        EXPECT_NE(std::ranges::find(hosts, host), hosts.end()) << host;
}

// Drops only the lines that begin with "#"; a comment after an entry stays part of its line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("#"))
            lines.push_back(line);
    return lines;
}

// Every test host at the address, for IPv4 and IPv6 lookups alike, ahead of the machine's own
// lines; a machine line that names a test host (a copy made inside another test's namespace,
// say) is left out, since the resolver would add its address to ours.
TEST(TestHostsTest, HostsFileSendsEveryHostToTheAddressAndKeepsTheMachinesOtherLines) {
    const std::string machine = "127.0.0.1 localhost\n"
                                "::1 localhost ip6-localhost # comment\n"
                                "127.5.5.5 app.kelvo.test\n"
                                "127.6.6.6\tnot-a-test-host evilkelvo.test\n"
                                "10.0.0.1 app.kelvo.test.example # looks alike, is not one\n"
                                "# 127.7.7.7 app.kelvo.test\n";
    const auto lines = lines_of(standin::hosts_file_text("127.9.8.7", machine));
    const auto hosts = standin::test_hosts();
    // Each host has one IPv4 and one IPv6 line, followed by the three machine lines.
    ASSERT_EQ(lines.size(), 2 * hosts.size() + 3);
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        EXPECT_EQ(lines[i], "127.9.8.7 " + std::string(hosts[i]));
        // The IPv6 entry is the same address in its IPv4-mapped form, so both lookups lead to one
        // server address.
        EXPECT_EQ(lines[hosts.size() + i], "::ffff:127.9.8.7 " + std::string(hosts[i]));
    }
    EXPECT_EQ(
        std::vector(lines.end() - 3, lines.end()),
        (std::vector<std::string>{"127.0.0.1 localhost", "::1 localhost ip6-localhost # comment",
                                  "10.0.0.1 app.kelvo.test.example # looks alike, is not one"}));
}

TEST(TestHostsTest, WrittenFileStartsWithTheTestHostsAndHoldsTheMachinesLocalhost) {
    auto file = std::filesystem::temp_directory_path() / ("hosts-" + std::to_string(::getpid()));
    ASSERT_TRUE(standin::write_hosts_file(file, "127.9.8.7"));
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    const auto lines = lines_of(text.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "127.9.8.7 " + std::string(standin::test_hosts().front()));
    std::ifstream machine("/etc/hosts");
    // Expectations come from the real /etc/hosts, so the test follows whatever localhost lines
    // this machine has.
    for (std::string line; std::getline(machine, line);) {
        if (line.find("localhost") != std::string::npos) {
            EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line;
        }
    }
}

} // namespace

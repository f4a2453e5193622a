#include <standin/test_hosts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace {

TEST(TestHostsTest, HoldsThePlatformHostsAndForeignLookAlikes) {
    auto hosts = standin::test_hosts();
    for (std::string_view host :
         {"app.kelvo.test", "play.kelvo.test", "kelvo.test", "a.b.kelvo.test", "other.kelvo.test",
          "evil.example.test", "example.test", "kelvo.test.example.test", "evilkelvo.test"})
        EXPECT_NE(std::ranges::find(hosts, host), hosts.end()) << host;
}

TEST(TestHostsTest, HostsFileSendsEveryHostToTheAddress) {
    auto file = std::filesystem::temp_directory_path() / ("hosts-" + std::to_string(::getpid()));
    ASSERT_TRUE(standin::write_hosts_file(file, "127.9.8.7"));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::filesystem::remove(file);
    ASSERT_EQ(lines.size(), standin::test_hosts().size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "127.9.8.7 " + std::string(standin::test_hosts()[i]));
}

} // namespace

/*
 * Checks the loopback addresses that are derived from a process id and an attempt number. Each
 * candidate is parsed back into a number so that its octets can be tested for range and its value
 * for repeats. First candidates and later ones are held to separate ranges of the second octet,
 * which is what keeps the two groups apart.
 */
#include <standin/loopback.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <vector>

namespace {

std::uint32_t parse(const std::string& text) {
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &a), 1) << text;
    return ntohl(a.s_addr);
}

// Every pid Linux can hand out (below 2^22) gets a first candidate of its own, inside
// 127.0.0.0/8, never 127.0.0.x, and never ending in .0 or .255.
TEST(LoopbackTest, FirstCandidatesAreDistinctForEveryPossiblePid) {
    constexpr std::uint32_t pid_limit = 1u << 22;
    // One flag for each value of the low 24 bits, which identify the address once its top byte is
    // known to be 127.
    std::vector<bool> taken(1u << 24);
    for (std::uint32_t pid = 1; pid < pid_limit; ++pid) {
        const std::uint32_t address =
            parse(standin::loopback_candidate(static_cast<pid_t>(pid), 0));
        ASSERT_EQ(address >> 24, 127u);
        const std::uint32_t low = address & 0xffffff;
        ASSERT_FALSE(taken[low]) << "pid " << pid;
        taken[low] = true;
        ASSERT_GE(low >> 16, 1u);
        ASSERT_LE(low >> 16, 128u);
        ASSERT_NE(low & 255, 0u);
        ASSERT_NE(low & 255, 255u);
    }
}

TEST(LoopbackTest, LaterCandidatesDifferFromEachOtherAndFromAnyFirstCandidate) {
    for (pid_t pid : {1, 4242, 65535, 4194303}) {
        std::vector<std::string> seen;
        // Starts at 1 because attempt 0 is the first candidate. A second octet of 129 to 254
        // cannot meet the 1 to 128 of the first candidates.
        for (unsigned attempt = 1; attempt < standin::loopback_candidate_count; ++attempt) {
            const auto text = standin::loopback_candidate(pid, attempt);
            const std::uint32_t address = parse(text);
            EXPECT_GE((address >> 16) & 255, 129u) << text;
            EXPECT_LE((address >> 16) & 255, 254u) << text;
            EXPECT_NE(address & 255, 0u) << text;
            EXPECT_NE(address & 255, 255u) << text;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
            seen.push_back(text);
        }
    }
}

} // namespace

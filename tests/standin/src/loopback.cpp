#include "standin/loopback.h"

#include <cstdint>

namespace standin {

namespace {

std::string dotted(unsigned a, unsigned b, unsigned c) {
    return "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

std::string loopback_candidate(pid_t pid, unsigned attempt) {
    const auto p = static_cast<std::uint32_t>(pid);
    if (attempt == 0) {
        // 127.(1..64).b.c for the 22 bits of a pid; a last octet of 0 or 255 (which some
        // software takes for a network or broadcast address) moves to 127.(65..128).b.1 or .2.
        unsigned a = 1 + ((p >> 16) & 63);
        unsigned b = (p >> 8) & 255;
        unsigned c = p & 255;
        if (c == 0 || c == 255) {
            a += 64;
            c = c == 0 ? 1 : 2;
        }
        return dotted(a, b, c);
    }
    // Later candidates lie in 127.129-254.*.1-254, away from every first candidate.
    const std::uint64_t h = mix((std::uint64_t{p} << 32) | attempt);
    return dotted(129 + static_cast<unsigned>(h % 126), static_cast<unsigned>((h >> 8) & 255),
                  1 + static_cast<unsigned>((h >> 16) % 254));
}

} // namespace standin

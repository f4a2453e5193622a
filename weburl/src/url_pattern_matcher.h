// Decides whether one component string of an address matches a component's parts list, as the
// component's anchored regular expression would, without allocating.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "url_pattern_parts.h"

namespace weburl::pattern {

class ComponentMatcher {
public:
    // Refuses regexp parts: only literal text and the two wildcards are supported.
    static std::expected<ComponentMatcher, std::string> compile(const std::vector<Part>& parts,
                                                                const Options& options);

    bool matches(std::string_view text) const;
    // True for "*": every text without a line terminator matches.
    bool matches_anything() const { return kind_ == Kind::affix && head_.empty() && tail_.empty(); }

    // The most instructions a general component may compile to (it bounds the matcher's stack).
    static constexpr size_t max_program_size = 1024;

    enum class Op : uint8_t { byte, not_byte, any_byte, dot, split, jump, match };
    struct Inst {
        Op op;
        unsigned char byte;
        uint16_t x; // split: first branch; jump: target
        uint16_t y; // split: second branch
    };

private:
    // exact: text == head_. affix: head_, any run without a line terminator, tail_.
    // program: the general case, run as a Thompson NFA over bytes.
    enum class Kind : uint8_t { exact, affix, program };

    bool run_program(std::string_view text) const;

    Kind kind_ = Kind::exact;
    std::string head_;
    std::string tail_;
    std::vector<Inst> program_;
};

} // namespace weburl::pattern

/*
 * Turns the parts of a component into one of three matchers and runs it over the bytes of a text.
 * compile() settles for string comparison when the parts are fixed text around at most one plain
 * wildcard; otherwise Emitter writes a small instruction program. run_program() passes over the
 * text once, carrying the set of live instructions, so it never backtracks and its work is bounded
 * by text length times program size. The size limit checked in compile() is what lets the run use
 * fixed arrays.
 */
#include "url_pattern_matcher.h"

#include <array>

// The components of a parsed address are ASCII (the parser percent-encodes or punycodes anything
// else), and so is the canonical text of a pattern, so the matcher works on bytes: a byte is a
// code point. The one place a multi-byte sequence matters is "." of the regular expression, which
// never matches a line terminator, U+2028 and U+2029 included.

namespace weburl::pattern {

namespace {

using Op = ComponentMatcher::Op;
using Inst = ComponentMatcher::Inst;

// True at the first byte of a terminator only. That is enough to stop ".", which would have to
// consume that byte before reaching the other two. The casts matter because a plain char may be
// signed and would then never equal 0xE2.
bool starts_line_terminator(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') {
        return true;
    }
    return c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
           (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
            static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

bool has_line_terminator(std::string_view text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (starts_line_terminator(text, i)) {
            return true;
        }
    }
    return false;
}

// Appends instructions to a program. Branch targets that lie ahead are unknown when a split is
// emitted, so they are patched in by index afterwards; a reference would dangle once the vector
// grows.
class Emitter {
public:
    explicit Emitter(const Options& options) : options_(options) {}

    std::vector<Inst> take() { return std::move(program_); }

    void part(const Part& p) {
        if (p.type == PartType::fixed_text) {
            with_modifier(p.modifier, [&] { literal(p.value); });
            return;
        }
        auto wildcard = [&] { this->wildcard(p.type); };
        if (p.prefix.empty() && p.suffix.empty()) {
            with_modifier(p.modifier, wildcard);
            return;
        }
        // With at most one repetition, prefix, wildcard and suffix simply form one unit that is
        // present or absent.
        if (p.modifier == Modifier::none || p.modifier == Modifier::optional) {
            auto group = [&] {
                literal(p.prefix);
                wildcard();
                literal(p.suffix);
            };
            with_modifier(p.modifier, group);
            return;
        }
        // prefix, then one or more wildcards separated by suffix + prefix, then suffix.
        auto repeated = [&] {
            literal(p.prefix);
            wildcard();
            // For the prefix "/", an empty suffix and "+", this gives "/" W ("/" W)*, which takes
            // "/a/b" but not "/a/".
            star([&] {
                literal(p.suffix);
                literal(p.prefix);
                wildcard();
            });
            literal(p.suffix);
        };
        // Zero repetitions drop the outer prefix and suffix too, so the whole sequence is
        // optional.
        if (p.modifier == Modifier::zero_or_more) {
            optional(repeated);
        } else {
            repeated();
        }
    }

    // Must come last: a consuming instruction continues at pc + 1, and the closing match keeps
    // that index inside the program.
    void finish() { emit(Op::match); }

private:
    size_t emit(Op op, unsigned char byte = 0) {
        program_.push_back({op, byte, 0, 0});
        return program_.size() - 1;
    }

    // The cast can wrap only for programs far above max_program_size, which compile() rejects
    // before they are run.
    uint16_t here() const { return static_cast<uint16_t>(program_.size()); }

    void literal(std::string_view text) {
        for (char c : text) {
            emit(Op::byte, static_cast<unsigned char>(c));
        }
    }

    void wildcard(PartType type) {
        if (type == PartType::segment_wildcard) {
            // Stands for "[^/]+?" with "/" as delimiter. Laziness has no effect on a yes or no
            // answer. Just the first byte of the delimiter is used, and with an empty delimiter
            // any byte fits, line terminators included, as in "[^]".
            plus([&] {
                if (options_.delimiter.empty()) {
                    emit(Op::any_byte);
                } else {
                    emit(Op::not_byte, static_cast<unsigned char>(options_.delimiter.front()));
                }
            });
        } else {
            star([&] { emit(Op::dot); });
        }
    }

    template <class F> void optional(F body) {
        const size_t split = emit(Op::split);
        body();
        program_[split].x = static_cast<uint16_t>(split + 1);
        program_[split].y = here();
    }

    // Emitted at 0 around a single dot: 0 split to 1 or 3, 1 dot, 2 jump to 0, 3 whatever follows.
    template <class F> void star(F body) {
        const size_t split = emit(Op::split);
        body();
        const size_t jump = emit(Op::jump);
        program_[jump].x = static_cast<uint16_t>(split);
        program_[split].x = static_cast<uint16_t>(split + 1);
        program_[split].y = here();
    }

    // The body comes first and the split after it loops back, so at least one pass is required.
    template <class F> void plus(F body) {
        const auto start = here();
        body();
        const size_t split = emit(Op::split);
        program_[split].x = start;
        program_[split].y = here();
    }

    template <class F> void with_modifier(Modifier modifier, F body) {
        switch (modifier) {
        case Modifier::none:
            body();
            break;
        case Modifier::optional:
            optional(body);
            break;
        case Modifier::zero_or_more:
            star(body);
            break;
        case Modifier::one_or_more:
            plus(body);
            break;
        }
    }

    const Options& options_;
    std::vector<Inst> program_;
};

constexpr size_t max_program = ComponentMatcher::max_program_size;

// The set of NFA states alive at one input position.
struct StateList {
    // Left uninitialized; the first `size` entries are valid. They hold consuming instructions and
    // match, since add_state() follows splits and jumps instead of storing them.
    std::array<uint16_t, max_program> pcs;
    size_t size = 0;
    std::array<uint64_t, max_program / 64> seen{};

    // Clears just the words the program can touch: 2 for 70 instructions, 16 for the full 1024.
    // Has to run before a list is reused, or stale bits would keep states out.
    void clear(size_t program_size) {
        size = 0;
        for (size_t w = 0; w < (program_size + 63) / 64; ++w) {
            seen[w] = 0;
        }
    }

    // Returns true the first time a pc is seen since clear(). This keeps a pc from entering the
    // list twice and ends loops of splits and jumps that consume nothing.
    bool mark(uint16_t pc) {
        uint64_t& word = seen[pc / 64];
        const uint64_t bit = uint64_t{1} << (pc % 64);
        if ((word & bit) != 0) {
            return false;
        }
        word |= bit;
        return true;
    }
};

// Adds `pc` and every state reachable from it without consuming input.
void add_state(const Inst* program, StateList& list, uint16_t pc,
               std::array<uint16_t, max_program>& stack) {
    if (!list.mark(pc)) {
        return;
    }
    size_t depth = 0;
    // A pc is marked before it is pushed, so it is pushed at most once per list and the stack
    // cannot outgrow max_program.
    stack[depth++] = pc;
    while (depth > 0) {
        const uint16_t at = stack[--depth];
        const Inst& inst = program[at];
        if (inst.op == Op::split) {
            if (list.mark(inst.y)) {
                stack[depth++] = inst.y;
            }
            if (list.mark(inst.x)) {
                stack[depth++] = inst.x;
            }
        } else if (inst.op == Op::jump) {
            if (list.mark(inst.x)) {
                stack[depth++] = inst.x;
            }
        } else {
            list.pcs[list.size++] = at;
        }
    }
}

} // namespace

std::expected<ComponentMatcher, std::string>
ComponentMatcher::compile(const std::vector<Part>& parts, const Options& options) {
    ComponentMatcher m;
    size_t wildcards = 0;
    bool only_fixed_and_plain_wildcards = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        if (p.type == PartType::regexp) {
            return std::unexpected("the regular-expression group '(" + p.value +
                                   ")' is not supported");
        }
        if (p.type == PartType::fixed_text) {
            only_fixed_and_plain_wildcards =
                only_fixed_and_plain_wildcards && p.modifier == Modifier::none;
            continue;
        }
        ++wildcards;
        // With no prefix or suffix every modifier leaves ".*" the same language.
        const bool plain = p.type == PartType::full_wildcard &&
                           (p.modifier == Modifier::none || (p.prefix.empty() && p.suffix.empty()));
        only_fixed_and_plain_wildcards = only_fixed_and_plain_wildcards && plain;
    }
    if (only_fixed_and_plain_wildcards && wildcards <= 1) {
        std::string* side = &m.head_;
        for (const Part& p : parts) {
            if (p.type == PartType::fixed_text) {
                *side += p.value;
            } else {
                m.head_ += p.prefix;
                // Text after the wildcard belongs to the tail from here on.
                side = &m.tail_;
                m.tail_ += p.suffix;
            }
        }
        m.kind_ = wildcards == 0 ? Kind::exact : Kind::affix;
        return m;
    }
    Emitter emitter(options);
    for (const Part& p : parts) {
        emitter.part(p);
    }
    emitter.finish();
    m.program_ = emitter.take();
    // A size equal to the limit still fits the arrays of run_program(). Each literal byte costs
    // one instruction, and the closing match counts as well.
    if (m.program_.size() > max_program_size) {
        return std::unexpected(std::string("the pattern is too complex to match (over ") +
                               std::to_string(max_program_size) + " steps)");
    }
    m.kind_ = Kind::program;
    return m;
}

bool ComponentMatcher::matches(std::string_view text) const {
    switch (kind_) {
    case Kind::exact:
        return text == head_;
    case Kind::affix:
        // The length test keeps head and tail from overlapping: with "ab" and "bc", the text "abc"
        // passes both comparisons but has 3 bytes where 4 are needed. It also keeps the
        // subtraction below from wrapping.
        return text.size() >= head_.size() + tail_.size() && text.starts_with(head_) &&
               text.ends_with(tail_) &&
               !has_line_terminator(text, head_.size(), text.size() - tail_.size());
    case Kind::program:
        break;
    }
    return run_program(text);
}

// Needs a program of at most max_program_size instructions. The two lists and the shared stack
// take about 6 KB of call stack.
bool ComponentMatcher::run_program(std::string_view text) const {
    const Inst* program = program_.data();
    const size_t size = program_.size();
    std::array<uint16_t, max_program> stack;
    StateList lists[2];
    StateList* current = &lists[0];
    StateList* next = &lists[1];
    current->clear(size);
    add_state(program, *current, 0, stack);
    for (size_t i = 0;; ++i) {
        // No state survived the last byte, so no further input can produce a match.
        if (current->size == 0) {
            return false;
        }
        if (i == text.size()) {
            // A match instruction counts only once the text is used up, which anchors the pattern
            // at its end; reached earlier, it just dies in the switch below.
            for (size_t k = 0; k < current->size; ++k) {
                if (program[current->pcs[k]].op == Op::match) {
                    return true;
                }
            }
            return false;
        }
        next->clear(size);
        const auto c = static_cast<unsigned char>(text[i]);
        for (size_t k = 0; k < current->size; ++k) {
            const uint16_t pc = current->pcs[k];
            const Inst& inst = program[pc];
            bool advance = false;
            switch (inst.op) {
            case Op::byte:
                advance = c == inst.byte;
                break;
            case Op::not_byte:
                advance = c != inst.byte;
                break;
            case Op::any_byte:
                advance = true;
                break;
            case Op::dot:
                advance = !starts_line_terminator(text, i);
                break;
            case Op::split:
            case Op::jump:
            case Op::match:
                break;
            }
            if (advance) {
                add_state(program, *next, static_cast<uint16_t>(pc + 1), stack);
            }
        }
        // Swaps the two pointers, not the arrays behind them.
        std::swap(current, next);
    }
}

} // namespace weburl::pattern

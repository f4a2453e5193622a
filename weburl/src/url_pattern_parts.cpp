/*
 * Converts between a component's pattern string and its list of parts, in both directions.
 * PatternParser reads strict tokens from left to right, collects plain text in pending_fixed_
 * until something else interrupts it, and passes literal text through the caller's encoding
 * callback before storing it. generate_pattern_string() goes the other way and adds braces,
 * backslashes or explicit groups where the plain spelling would be parsed into different parts.
 * The two must agree on the syntax, so a change in how tokens are grouped on one side usually
 * needs one on the other.
 */
#include "url_pattern_parts.h"

#include <unicode/utf8.h>

#include "url_pattern_tokenizer.h"

namespace weburl::pattern {

// Gives an empty string for none, so callers can append the result without a check.
std::string_view modifier_string(Modifier modifier) {
    switch (modifier) {
    case Modifier::optional:
        return "?";
    case Modifier::zero_or_more:
        return "*";
    case Modifier::one_or_more:
        return "+";
    case Modifier::none:
        break;
    }
    return "";
}

namespace {

constexpr std::string_view full_wildcard_regexp = ".*";

// Working byte by byte is sound for UTF-8, because the characters looked for are ASCII and never
// occur inside a multi-byte sequence.
std::string escape_regexp_string(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Escapes what the pattern syntax would read as an operator, so "a+b" becomes "a\+b" and parses
// back to the same text.
std::string escape_pattern_string(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Gives "[^\/]+?" for the delimiter "/" and "[^]+?" for an empty one. add_part() compares group
// text with this exact spelling, backslash included.
std::string segment_wildcard_regexp(const Options& options) {
    return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

// `s` must not be empty, as U8_NEXT reads a byte without checking; both uses below test for that
// first. U8_NEXT reports ill-formed input as a negative value, which becomes U+FFFD.
char32_t first_code_point(std::string_view s) {
    UChar32 c = 0;
    int32_t i = 0;
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool starts_with_ascii_digit(std::string_view s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// Holds references to the options and the callback, so both have to outlive the parser. It serves
// for one run(), which moves the parts out.
class PatternParser {
public:
    PatternParser(const Options& options, const EncodingCallback& encode)
        : options_(options), encode_(encode), segment_wildcard_(segment_wildcard_regexp(options)) {}

    std::expected<std::vector<Part>, std::string> run(std::string_view input) {
        auto tokens = tokenize(input, TokenizePolicy::strict);
        if (!tokens) {
            return std::unexpected(tokens.error());
        }
        tokens_ = std::move(*tokens);
        while (index_ < tokens_.size()) {
            // A character is taken before knowing what follows, because it may turn out to be the
            // prefix of a wildcard or group, like the "/" in "/:id".
            const Token* char_token = try_consume(TokenType::character);
            const Token* name_token = try_consume(TokenType::name);
            const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
            if (name_token != nullptr || regexp_or_wildcard != nullptr) {
                std::string prefix;
                if (char_token != nullptr) {
                    prefix = std::string(char_token->value);
                }
                // Only the component's own prefix character attaches to the group. With "/" as
                // prefix, "/:id" gives a part with prefix "/", while "a:id" gives the fixed text
                // "a" and a part without prefix.
                if (!prefix.empty() && prefix != options_.prefix) {
                    pending_fixed_ += prefix;
                    prefix.clear();
                }
                if (!flush_pending()) {
                    return std::unexpected(error_);
                }
                const Token* modifier = try_consume_modifier();
                if (!add_part(prefix, name_token, regexp_or_wildcard, "", modifier)) {
                    return std::unexpected(error_);
                }
                continue;
            }
            const Token* fixed = char_token;
            if (fixed == nullptr) {
                fixed = try_consume(TokenType::escaped_char);
            }
            if (fixed != nullptr) {
                // Neighboring characters are gathered so that they become one part and are encoded
                // together, not one at a time.
                pending_fixed_ += fixed->value;
                continue;
            }
            if (try_consume(TokenType::open) != nullptr) {
                // Inside braces any text may be the prefix or suffix: "{a:id-b}" has prefix "a"
                // and suffix "-b". A nested "{" stops consume_text() and then fails the check for
                // "}".
                std::string prefix = consume_text();
                name_token = try_consume(TokenType::name);
                regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
                std::string suffix = consume_text();
                if (try_consume(TokenType::close) == nullptr) {
                    return std::unexpected(unexpected_token("'}'"));
                }
                const Token* modifier = try_consume_modifier();
                if (!add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier)) {
                    return std::unexpected(error_);
                }
                continue;
            }
            // What is left is the end token or one that cannot start a part, such as a stray "}",
            // which is reported as an error.
            if (!flush_pending()) {
                return std::unexpected(error_);
            }
            if (try_consume(TokenType::end) == nullptr) {
                return std::unexpected(unexpected_token("the end of the pattern"));
            }
        }
        return std::move(parts_);
    }

private:
    // Does no range check: the end token is consumed last, by run(), and until then index_ stays
    // inside tokens_. The returned pointer stays valid because tokens_ is not changed during
    // parsing.
    const Token* try_consume(TokenType type) {
        const Token& token = tokens_[index_];
        if (token.type != type) {
            return nullptr;
        }
        ++index_;
        return &token;
    }

    const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
        const Token* token = try_consume(TokenType::regexp);
        // After a name, "*" is a modifier and is left for try_consume_modifier(). Without one,
        // "**" reads as a wildcard followed by the modifier "*".
        if (name_token == nullptr && token == nullptr) {
            token = try_consume(TokenType::asterisk);
        }
        return token;
    }

    const Token* try_consume_modifier() {
        const Token* token = try_consume(TokenType::other_modifier);
        if (token != nullptr) {
            return token;
        }
        return try_consume(TokenType::asterisk);
    }

    std::string consume_text() {
        std::string result;
        for (;;) {
            const Token* token = try_consume(TokenType::character);
            if (token == nullptr) {
                token = try_consume(TokenType::escaped_char);
            }
            if (token == nullptr) {
                return result;
            }
            result += token->value;
        }
    }

    std::string unexpected_token(const char* wanted) const {
        const Token& token = tokens_[index_];
        std::string found = token.type == TokenType::end ? std::string("the end of the pattern")
                                                         : "'" + std::string(token.value) + "'";
        return std::string("expected ") + wanted + " but found " + found + " (at offset " +
               std::to_string(token.index) + ")";
    }

    // On failure it keeps the callback's message in error_ and returns false, leaving `out`
    // untouched.
    bool encode(std::string_view text, std::string& out) {
        auto encoded = encode_(text);
        if (!encoded) {
            error_ = encoded.error();
            return false;
        }
        out = std::move(*encoded);
        return true;
    }

    // Turns the collected text into one fixed part. Runs before another part is added, so that
    // parts_ keeps the order of the pattern; with nothing pending it does nothing.
    bool flush_pending() {
        if (pending_fixed_.empty()) {
            return true;
        }
        Part part;
        if (!encode(pending_fixed_, part.value)) {
            return false;
        }
        pending_fixed_.clear();
        parts_.push_back(std::move(part));
        return true;
    }

    // Adds the part for one group, or merges it into the pending text when the braces have no
    // effect. On false, error_ holds the reason.
    bool add_part(const std::string& prefix, const Token* name_token,
                  const Token* regexp_or_wildcard, const std::string& suffix,
                  const Token* modifier_token) {
        Modifier modifier = Modifier::none;
        if (modifier_token != nullptr) {
            if (modifier_token->value == "?") {
                modifier = Modifier::optional;
            } else if (modifier_token->value == "*") {
                modifier = Modifier::zero_or_more;
            } else {
                modifier = Modifier::one_or_more;
            }
        }
        // Braces around plain text without a modifier mean nothing, so "x{ab}y" ends up as the
        // single fixed text "xaby".
        if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::none) {
            pending_fixed_ += prefix;
            return true;
        }
        if (!flush_pending()) {
            return false;
        }
        if (name_token == nullptr && regexp_or_wildcard == nullptr) {
            // A group of plain text with a modifier, such as "{www.}?". Its suffix is empty
            // because the text after a missing name is all consumed as the prefix.
            if (prefix.empty()) {
                return true;
            }
            Part part;
            part.modifier = modifier;
            if (!encode(prefix, part.value)) {
                return false;
            }
            parts_.push_back(std::move(part));
            return true;
        }
        std::string regexp_value;
        if (regexp_or_wildcard == nullptr) {
            regexp_value = segment_wildcard_;
        } else if (regexp_or_wildcard->type == TokenType::asterisk) {
            regexp_value = full_wildcard_regexp;
        } else {
            regexp_value = std::string(regexp_or_wildcard->value);
        }
        Part part;
        part.type = PartType::regexp;
        part.modifier = modifier;
        // A group that spells out a wildcard is treated as that wildcard: "(.*)" equals "*". This
        // matters to the matcher, which refuses parts of type regexp.
        if (regexp_value == segment_wildcard_) {
            part.type = PartType::segment_wildcard;
        } else if (regexp_value == full_wildcard_regexp) {
            part.type = PartType::full_wildcard;
        } else {
            part.value = std::move(regexp_value);
        }
        if (name_token != nullptr) {
            part.name = std::string(name_token->value);
        } else {
            part.name = std::to_string(next_numeric_name_++);
        }
        for (const Part& existing : parts_) {
            if (existing.name == part.name) {
                error_ = "the group name '" + part.name + "' is used twice";
                return false;
            }
        }
        if (!encode(prefix, part.prefix) || !encode(suffix, part.suffix)) {
            return false;
        }
        parts_.push_back(std::move(part));
        return true;
    }

    const Options& options_;
    const EncodingCallback& encode_;
    std::string segment_wildcard_;
    std::vector<Token> tokens_;
    size_t index_ = 0;
    std::vector<Part> parts_;
    // Raw text not yet encoded; flush_pending() empties it.
    std::string pending_fixed_;
    int next_numeric_name_ = 0;
    std::string error_;
};

} // namespace

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const Options& options,
                                                                   const EncodingCallback& encode) {
    return PatternParser(options, encode).run(input);
}

// Writes the shortest spelling it can that still parses into the same parts. Whether braces are
// needed depends on both neighbors, so each part is looked at together with the ones before and
// after it.
std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options) {
    std::string result;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
        const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
        if (part.type == PartType::fixed_text) {
            if (part.modifier == Modifier::none) {
                result += escape_pattern_string(part.value);
            } else {
                result += "{" + escape_pattern_string(part.value) + "}";
                result += modifier_string(part.modifier);
            }
            continue;
        }
        // Generated names are plain numbers, so a leading digit marks a group that was written
        // without a name.
        const bool custom_name = !starts_with_ascii_digit(part.name);
        // Outside braces the parser accepts no suffix and just the default prefix, so prefix "a"
        // has to be written as "{a:id}".
        bool needs_grouping =
            !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
        if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
            part.modifier == Modifier::none && next != nullptr && next->prefix.empty() &&
            next->suffix.empty()) {
            // Keep ":name" from swallowing the text or group that follows it.
            if (next->type == PartType::fixed_text) {
                // A name followed by the text "x" would read as ":idx", so it becomes "{:id}x".
                // Before "-" no braces are needed, as "-" cannot continue a name.
                needs_grouping = !next->value.empty() &&
                                 is_valid_name_code_point(first_code_point(next->value), false);
            } else {
                // An unnamed group is written as "(...)" or "*", which right after ":id" would be
                // taken as that name's own expression or modifier.
                needs_grouping = starts_with_ascii_digit(next->name);
            }
        }
        // Without braces the parser would pull the last character of the text into this part as
        // its prefix: "/" followed by a bare :id must be written "/{:id}", not "/:id".
        if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
            previous->type == PartType::fixed_text && !previous->value.empty() &&
            !options.prefix.empty() && previous->value.ends_with(options.prefix)) {
            needs_grouping = true;
        }
        if (needs_grouping) {
            result += "{";
        }
        result += escape_pattern_string(part.prefix);
        if (custom_name) {
            result += ":" + part.name;
        }
        if (part.type == PartType::regexp) {
            result += "(" + part.value + ")";
        } else if (part.type == PartType::segment_wildcard && !custom_name) {
            // There is no shorthand for a segment wildcard without a name, so its expression is
            // written out and recognized again by add_part().
            result += "(" + segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::full_wildcard) {
            // "*" is used only where it cannot be read as a modifier of the part before. After
            // "{:id}" it would be one, so "(.*)" is written there; after fixed text, an existing
            // modifier or an opening brace it is unambiguous.
            if (!custom_name &&
                (previous == nullptr || previous->type == PartType::fixed_text ||
                 previous->modifier != Modifier::none || needs_grouping || !part.prefix.empty())) {
                result += "*";
            } else {
                result += "(" + std::string(full_wildcard_regexp) + ")";
            }
        }
        // The backslash ends the name: suffix "x" after :id gives "{:id\x}". It cannot double up
        // with the escaping below, because a character that may continue a name is not one that
        // gets escaped.
        if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
            is_valid_name_code_point(first_code_point(part.suffix), false)) {
            result += "\\";
        }
        result += escape_pattern_string(part.suffix);
        if (needs_grouping) {
            result += "}";
        }
        result += modifier_string(part.modifier);
    }
    return result;
}

} // namespace weburl::pattern

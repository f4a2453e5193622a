/*
 * Splits a pattern into tokens from left to right. A loop decodes the code point at the current
 * offset and picks a branch by it; each branch appends one token, which also moves the offset on,
 * or stops with an error. Group names and regular expressions have their own scanners, which run
 * ahead and add a token once they know where the text ends. Token values are views, so the input's
 * storage has to outlive them.
 */
#include "url_pattern_tokenizer.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace weburl::pattern {

bool is_valid_name_code_point(char32_t cp, bool first) {
    // '$' has neither identifier property and '_' lacks ID_START, so both are admitted by hand in
    // either position.
    if (cp == U'$' || cp == U'_') {
        return true;
    }
    const auto c = static_cast<UChar32>(cp);
    if (first) {
        return u_hasBinaryProperty(c, UCHAR_ID_START);
    }
    // The zero-width non-joiner and joiner are accepted after the first code point, as in
    // JavaScript identifiers. A digit also passes only here, so ":a1" is a name and ":1" is not.
    return cp == 0x200C || cp == 0x200D || u_hasBinaryProperty(c, UCHAR_ID_CONTINUE);
}

namespace {

bool is_ascii(char32_t cp) {
    return cp < 0x80;
}

class Tokenizer {
public:
    Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    std::expected<std::vector<Token>, std::string> run() {
        while (index_ < input_.size()) {
            // Decoding restarts from index_ because the scanners may leave next_index_ beyond the
            // end of the token they added.
            seek_and_get_next(index_);
            if (cp_ == U'*') {
                add_token(TokenType::asterisk);
            } else if (cp_ == U'+' || cp_ == U'?') {
                add_token(TokenType::other_modifier);
            } else if (cp_ == U'\\') {
                if (next_index_ == input_.size()) {
                    // Under the lenient policy the lone backslash becomes an invalid-char token
                    // and index_ reaches the end, so the loop finishes.
                    if (!tokenizing_error(next_index_, index_, "a pattern cannot end in '\\'")) {
                        return std::unexpected(error_);
                    }
                    continue;
                }
                const size_t escaped_index = next_index_;
                get_next();
                // For "\:" at offset 4 the token has index 4, but its value is the ":" at offset 5
                // and scanning resumes at 6.
                add_token(TokenType::escaped_char, next_index_, escaped_index);
            } else if (cp_ == U'{') {
                add_token(TokenType::open);
            } else if (cp_ == U'}') {
                add_token(TokenType::close);
            } else if (cp_ == U':') {
                if (!name()) {
                    return std::unexpected(error_);
                }
            } else if (cp_ == U'(') {
                if (!regexp()) {
                    return std::unexpected(error_);
                }
            } else {
                add_token(TokenType::character);
            }
        }
        // The end token has an empty value and the input's size as its index; an empty pattern
        // yields just this token.
        add_token(TokenType::end, index_, index_);
        return std::move(tokens_);
    }

private:
    // Decodes at next_index_ and moves past it, leaving index_ alone. Callers must first check
    // that a byte is left.
    void get_next() {
        UChar32 c = 0;
        int32_t i = static_cast<int32_t>(next_index_);
        U8_NEXT(input_.data(), i, static_cast<int32_t>(input_.size()), c);
        next_index_ = static_cast<size_t>(i);
        // The caller has checked the encoding; a stray byte still makes progress.
        cp_ = c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
    }

    void seek_and_get_next(size_t index) {
        next_index_ = index;
        get_next();
    }

    void add_token(TokenType type, size_t next_position, size_t value_position,
                   size_t value_length) {
        // index_ still holds the start of the token here, so it must be recorded before it is
        // overwritten.
        tokens_.push_back({type, index_, input_.substr(value_position, value_length)});
        index_ = next_position;
    }

    void add_token(TokenType type, size_t next_position, size_t value_position) {
        add_token(type, next_position, value_position, next_position - value_position);
    }

    void add_token(TokenType type) { add_token(type, next_index_, index_); }

    // Strict: records the message and returns false. Lenient: the text becomes an invalid-char.
    bool tokenizing_error(size_t next_position, size_t value_position, const char* why) {
        if (policy_ == TokenizePolicy::strict) {
            error_ = std::string(why) + " (at offset " + std::to_string(value_position) + ")";
            return false;
        }
        add_token(TokenType::invalid_char, next_position, value_position);
        return true;
    }

    // The code point that stops the loop is not counted in position, so it opens the next token.
    // In ":id/x" start is 1, position ends at 3 and the value is "id".
    bool name() {
        size_t position = next_index_;
        const size_t start = position;
        while (position < input_.size()) {
            seek_and_get_next(position);
            if (!is_valid_name_code_point(cp_, position == start)) {
                break;
            }
            position = next_index_;
        }
        if (position <= start) {
            return tokenizing_error(start, index_, "':' must be followed by a group name");
        }
        add_token(TokenType::name, position, start, position - start);
        return true;
    }

    // Finds the ")" that matches the opening one by counting depth. In "(a(?:b))" start is 1 and
    // position ends at 8, so the length 8 - 1 - 1 = 6 gives "a(?:b)".
    bool regexp() {
        int depth = 1;
        size_t position = next_index_;
        const size_t start = position;
        const char* failure = nullptr;
        while (position < input_.size()) {
            seek_and_get_next(position);
            if (!is_ascii(cp_)) {
                failure = "a regular expression group may only hold ASCII";
                break;
            }
            if (position == start && cp_ == U'?') {
                failure = "a regular expression group cannot start with '?'";
                break;
            }
            if (cp_ == U'\\') {
                if (next_index_ == input_.size()) {
                    failure = "a regular expression group cannot end in '\\'";
                    break;
                }
                get_next();
                if (!is_ascii(cp_)) {
                    failure = "a regular expression group may only hold ASCII";
                    break;
                }
                // Stepping over the escaped code point keeps "\(" and "\)" from changing the
                // depth.
                position = next_index_;
                continue;
            }
            if (cp_ == U')') {
                --depth;
                if (depth == 0) {
                    position = next_index_;
                    break;
                }
            } else if (cp_ == U'(') {
                ++depth;
                if (next_index_ == input_.size()) {
                    failure = "unterminated regular expression group";
                    break;
                }
                const size_t temporary_position = next_index_;
                get_next();
                if (cp_ != U'?') {
                    failure = "a nested group in a regular expression must be non-capturing";
                    break;
                }
                // This was only a look ahead; going back lets the next round read the '?' as
                // ordinary text.
                next_index_ = temporary_position;
            }
            position = next_index_;
        }
        if (failure != nullptr) {
            // Resuming at start means the lenient policy turns just the "(" into an invalid-char
            // token, and the text after it is tokenized again as ordinary pattern.
            return tokenizing_error(start, index_, failure);
        }
        if (depth != 0) {
            return tokenizing_error(start, index_, "unterminated regular expression group");
        }
        const size_t length = position - start - 1;
        if (length == 0) {
            return tokenizing_error(start, index_, "empty regular expression group");
        }
        add_token(TokenType::regexp, position, start, length);
        return true;
    }

    std::string_view input_;
    TokenizePolicy policy_;
    std::vector<Token> tokens_;
    size_t index_ = 0;
    size_t next_index_ = 0;
    char32_t cp_ = 0;
    std::string error_;
};

} // namespace

std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

} // namespace weburl::pattern

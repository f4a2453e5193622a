/*
 * Cuts a constructor string into component patterns at the URL delimiters found in its token list.
 * run() drives the loop and handles the end token and "{...}" groups, step() decides from the
 * current state whether a token ends the component, and change_state() stores the finished text
 * and opens the next component. Where the kind of a component shows only at its end, the parser
 * goes back to component_start_ and reads the same tokens again in another state. The stored
 * strings are raw slices of the input, still in pattern syntax. An object serves for one run(),
 * which moves its result out.
 */
#include "url_pattern_constructor_string.h"

#include <vector>

#include "url_pattern_canonicalize.h"
#include "url_pattern_component.h"
#include "url_pattern_tokenizer.h"

namespace weburl::pattern {

namespace {

// init and authority are look-ahead states with no text of their own: init searches for a scheme,
// authority finds out whether credentials or a host come first.
enum class State {
    init,
    protocol,
    authority,
    username,
    password,
    hostname,
    port,
    pathname,
    search,
    hash,
    done,
};

template <class... S> bool is_one_of(State s, S... states) {
    return ((s == states) || ...);
}

class ConstructorStringParser {
public:
    explicit ConstructorStringParser(std::string_view input) : input_(input) {}

    std::expected<PatternInit, std::string> run() {
        auto tokens = tokenize(input_, TokenizePolicy::lenient);
        if (!tokens) {
            return std::unexpected(tokens.error());
        }
        tokens_ = std::move(*tokens);
        while (token_index_ < tokens_.size()) {
            // change_state() and rewind() set this to 0, so that the token they leave token_index_
            // on is examined again in the new state instead of being stepped over.
            token_increment_ = 1;
            // Tested before the group checks, so that an unclosed "{" cannot cause the end token
            // to be skipped like the rest of a group.
            if (tokens_[token_index_].type == TokenType::end) {
                if (state_ == State::init) {
                    // No scheme was found: the whole string is a relative pattern.
                    rewind();
                    // Leaving init fills in no empty components, so "#x" sets hash alone and
                    // pathname and search stay unset.
                    if (is_hash_prefix()) {
                        change_state(State::hash, 1);
                    } else if (is_search_prefix()) {
                        change_state(State::search, 1);
                    } else {
                        change_state(State::pathname, 0);
                    }
                    token_index_ += token_increment_;
                    continue;
                }
                if (state_ == State::authority) {
                    // "scheme://text" without "@": the text was the host all along.
                    rewind_and_set_state(State::hostname);
                    token_index_ += token_increment_;
                    continue;
                }
                change_state(State::done, 0);
                break;
            }
            // Delimiters inside a group are pattern text, not component borders: the "/" in
            // "{/a}?" is passed over. Nested groups are counted so that the outer one ends at its
            // own "}".
            if (is_group_open()) {
                ++group_depth_;
                token_index_ += token_increment_;
                continue;
            }
            if (group_depth_ > 0) {
                if (is_group_close()) {
                    --group_depth_;
                } else {
                    token_index_ += token_increment_;
                    continue;
                }
            }
            if (!step()) {
                return std::unexpected(error_);
            }
            token_index_ += token_increment_;
        }
        // A pattern that names a host but no port means the scheme's default port: any other
        // port is another origin and has to be asked for (":*") explicitly.
        if (result_.hostname && !result_.port) {
            result_.port = "";
        }
        return std::move(result_);
    }

private:
    // Returns false only when the protocol fails to compile, with error_ set. A token that means
    // nothing in the current state changes nothing.
    bool step() {
        switch (state_) {
        case State::init:
            // The ":" proves there is a scheme, so the tokens before it are read a second time as
            // protocol.
            if (is_protocol_suffix()) {
                rewind_and_set_state(State::protocol);
            }
            break;
        case State::protocol:
            if (is_protocol_suffix()) {
                // Has to come before change_state(), which moves component_start_ and so loses the
                // protocol's text, and which reads the flag set here.
                if (!compute_protocol_matches_special_scheme()) {
                    return false;
                }
                State next = State::pathname;
                size_t skip = 1;
                if (next_is_authority_slashes()) {
                    next = State::authority;
                    skip = 3;
                } else if (protocol_matches_special_scheme_) {
                    next = State::authority;
                }
                change_state(next, skip);
            }
            break;
        case State::authority:
            if (is_identity_terminator()) {
                rewind_and_set_state(State::username);
            } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
                rewind_and_set_state(State::hostname);
            }
            break;
        case State::username:
            if (is_password_prefix()) {
                change_state(State::password, 1);
            } else if (is_identity_terminator()) {
                change_state(State::hostname, 1);
            }
            break;
        case State::password:
            if (is_identity_terminator()) {
                change_state(State::hostname, 1);
            }
            break;
        case State::hostname:
            // A ":" between brackets belongs to the address: in "[::1]:80" the depth is 1 at the
            // first two colons and 0 at the third, which starts the port.
            if (is_ipv6_open()) {
                ++hostname_ipv6_bracket_depth_;
            } else if (is_ipv6_close()) {
                --hostname_ipv6_bracket_depth_;
            } else if (is_port_prefix() && hostname_ipv6_bracket_depth_ == 0) {
                change_state(State::port, 1);
            } else if (is_pathname_start()) {
                // Skips 0 because the "/" is part of the path, while ":", "?" and "#" are dropped
                // with a skip of 1.
                change_state(State::pathname, 0);
            } else if (is_search_prefix()) {
                change_state(State::search, 1);
            } else if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        case State::port:
            if (is_pathname_start()) {
                change_state(State::pathname, 0);
            } else if (is_search_prefix()) {
                change_state(State::search, 1);
            } else if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        case State::pathname:
            if (is_search_prefix()) {
                change_state(State::search, 1);
            } else if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        case State::search:
            if (is_hash_prefix()) {
                change_state(State::hash, 1);
            }
            break;
        // Nothing but the end token closes a hash, so a later "?" or "#" stays in its text.
        case State::hash:
        case State::done:
            break;
        }
        return true;
    }

    // Maps a state to the field its text goes to, or null for the states that store nothing.
    std::optional<std::string>* slot(State s) {
        switch (s) {
        case State::protocol:
            return &result_.protocol;
        case State::username:
            return &result_.username;
        case State::password:
            return &result_.password;
        case State::hostname:
            return &result_.hostname;
        case State::port:
            return &result_.port;
        case State::pathname:
            return &result_.pathname;
        case State::search:
            return &result_.search;
        case State::hash:
            return &result_.hash;
        case State::init:
        case State::authority:
        case State::done:
            break;
        }
        return nullptr;
    }

    // Closes the current component at token_index_ and opens `new_state` `skip` tokens further on.
    // The text is taken first, because it is measured with the indexes that are overwritten at the
    // end.
    void change_state(State new_state, size_t skip) {
        if (auto* component = slot(state_)) {
            *component = make_component_string();
        }
        if (state_ != State::init && new_state != State::done) {
            // Components between the last one written and the new one become empty, so that
            // "https://host?q" does not leave the path a wildcard.
            if (is_one_of(state_, State::protocol, State::authority, State::username,
                          State::password) &&
                is_one_of(new_state, State::port, State::pathname, State::search, State::hash) &&
                !result_.hostname) {
                // "data:foo" gets here, going from protocol straight to pathname; run() then sees
                // a hostname without a port and sets port to "" as well.
                result_.hostname = "";
            }
            if (is_one_of(state_, State::protocol, State::authority, State::username,
                          State::password, State::hostname, State::port) &&
                is_one_of(new_state, State::search, State::hash) && !result_.pathname) {
                result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
            }
            if (is_one_of(state_, State::protocol, State::authority, State::username,
                          State::password, State::hostname, State::port, State::pathname) &&
                new_state == State::hash && !result_.search) {
                result_.search = "";
            }
        }
        state_ = new_state;
        token_index_ += skip;
        component_start_ = token_index_;
        token_increment_ = 0;
    }

    void rewind() {
        token_index_ = component_start_;
        token_increment_ = 0;
    }

    // Unlike change_state() this stores nothing: the tokens already scanned belong to `s` and are
    // about to be read again.
    void rewind_and_set_state(State s) {
        rewind();
        state_ = s;
    }

    // Past the end it yields the last token, so looking two tokens ahead for "//" needs no range
    // check. tokens_ must not be empty.
    const Token& safe_token(size_t index) const {
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }

    // Comparing the value is not enough: a regexp group whose text is "/" must not start a path.
    // An escaped delimiter does count, so "\:" can end a protocol.
    bool is_non_special_pattern_char(size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        if (token.value != value) {
            return false;
        }
        return token.type == TokenType::character || token.type == TokenType::escaped_char ||
               token.type == TokenType::invalid_char;
    }

    bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool next_is_authority_slashes() const {
        return is_non_special_pattern_char(token_index_ + 1, "/") &&
               is_non_special_pattern_char(token_index_ + 2, "/");
    }
    bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
    bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
    bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
    bool is_ipv6_open() const { return is_non_special_pattern_char(token_index_, "["); }
    bool is_ipv6_close() const { return is_non_special_pattern_char(token_index_, "]"); }
    bool is_group_open() const { return tokens_[token_index_].type == TokenType::open; }
    bool is_group_close() const { return tokens_[token_index_].type == TokenType::close; }

    // "?" is the query delimiter unless it is a modifier of the group just before it.
    bool is_search_prefix() const {
        if (is_non_special_pattern_char(token_index_, "?")) {
            return true;
        }
        if (tokens_[token_index_].value != "?") {
            return false;
        }
        if (token_index_ == 0) {
            return true;
        }
        // In "/:id?" the "?" follows a name and is a modifier; in "/a?b" it follows a character
        // and starts the search.
        const TokenType previous = safe_token(token_index_ - 1).type;
        return previous != TokenType::name && previous != TokenType::regexp &&
               previous != TokenType::close && previous != TokenType::asterisk;
    }

    std::string make_component_string() const {
        const Token& token = tokens_[token_index_];
        const size_t start = safe_token(component_start_).index;
        return std::string(input_.substr(start, token.index - start));
    }

    // The protocol may itself be a pattern, such as "http{s}?", so it is compiled and matched
    // against the special schemes instead of being compared as a string.
    bool compute_protocol_matches_special_scheme() {
        auto component =
            compile_component(make_component_string(), canonicalize_protocol, default_options);
        if (!component) {
            error_ = "protocol: " + component.error();
            return false;
        }
        protocol_matches_special_scheme_ = matches_special_scheme(*component);
        return true;
    }

    std::string_view input_;
    std::vector<Token> tokens_;
    PatternInit result_;
    // An index into tokens_, not a byte offset; make_component_string() converts it.
    size_t component_start_ = 0;
    size_t token_index_ = 0;
    size_t token_increment_ = 1;
    size_t group_depth_ = 0;
    int hostname_ipv6_bracket_depth_ = 0;
    bool protocol_matches_special_scheme_ = false;
    State state_ = State::init;
    std::string error_;
};

} // namespace

std::expected<PatternInit, std::string> parse_constructor_string(std::string_view input) {
    return ConstructorStringParser(input).run();
}

} // namespace weburl::pattern

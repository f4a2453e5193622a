// The outcome words of the shared sign-in: what a failed step becomes on its way to the page and
// to the log. The texts of the errors underneath (keyring, lock, network) are dropped here, so
// no token, ticket or system detail can travel further.
#pragma once

#include <string>
#include <string_view>

#include "signin/net/net_error.h"
#include "signin/store/lock.h"

namespace kelvo::signin {

// The failure of the workers and of the shared sign-out.
struct SigninError {
    enum class Kind { Busy, Refused, NoVault, Text };
    Kind kind;
    std::string text{}; // only for Text

    static SigninError busy() { return {Kind::Busy}; }
    static SigninError refused() { return {Kind::Refused}; }
    static SigninError no_vault() { return {Kind::NoVault}; }
    static SigninError word(std::string text) { return {Kind::Text, std::move(text)}; }

    bool operator==(const SigninError&) const = default;
};

// "busy", "refused", "no-vault", or the carried text as it is.
std::string word_of(const SigninError& error);

// Either kind of lock failure is "busy"; the system's text is dropped.
SigninError from_lock_error(const LockError& error);
// Rejected: refused; Transient: "unavailable"; Malformed: "bad-reply".
SigninError from_net_error(NetError error);

// Why the start-up hand-off gives no session.
enum class StartOutcome { NoRecord, Refused, Offline, Busy, NoVault };

// "no-record", "refused", "offline", "busy", "no-vault".
std::string_view word_of(StartOutcome outcome);

} // namespace kelvo::signin

#include "signin/outcome.h"

namespace kelvo::signin {

std::string word_of(const SigninError& error) {
    switch (error.kind) {
    case SigninError::Kind::Busy:
        return "busy";
    case SigninError::Kind::Refused:
        return "refused";
    case SigninError::Kind::NoVault:
        return "no-vault";
    case SigninError::Kind::Text:
        break;
    }
    return error.text;
}

SigninError from_lock_error(const LockError&) {
    return SigninError::busy();
}

SigninError from_net_error(NetError error) {
    switch (error) {
    case NetError::Rejected:
        return SigninError::refused();
    case NetError::Transient:
        return SigninError::word("unavailable");
    case NetError::Malformed:
        break;
    }
    return SigninError::word("bad-reply");
}

std::string_view word_of(StartOutcome outcome) {
    switch (outcome) {
    case StartOutcome::NoRecord:
        return "no-record";
    case StartOutcome::Refused:
        return "refused";
    case StartOutcome::Offline:
        return "offline";
    case StartOutcome::Busy:
        return "busy";
    case StartOutcome::NoVault:
        break;
    }
    return "no-vault";
}

} // namespace kelvo::signin

// The two operations on the shared record that several callers share: reading it, and signing
// the user out of every desktop application of the platform on this machine.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "signin/context.h"
#include "signin/outcome.h"
#include "signin/store/shared_record.h"

namespace kelvo::signin {

struct LoadedRecord {
    enum class Kind { Record, NoRecord, NoVault };
    Kind kind;
    std::optional<SharedRecord> record{}; // only for Record
    std::string vault_error{};            // only for NoVault; every caller drops it

    bool has_record() const { return kind == Kind::Record; }
};

// The stored record when it passes every reading rule; no record when the entry is missing or
// its text is not a valid record; no vault when the keyring cannot be opened or read. Takes no
// lock and makes no request.
LoadedRecord load_record(const SigninContext& context);

// Under the lock: revokes the stored refresh token at the service (whatever it answers), removes
// the record, and writes a sign-out marker greater than the one before. True when a record
// existed. Fails only with Busy (lock) or NoVault (keyring; then no marker is written).
std::expected<bool, SigninError> shared_sign_out(SigninContext& context);

} // namespace kelvo::signin

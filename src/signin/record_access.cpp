#include "signin/record_access.h"

#include "signin/net/service_calls.h"
#include "signin/store/lock.h"
#include "signin/store/signed_out_at.h"

namespace kelvo::signin {

LoadedRecord load_record(const SigninContext& context) {
    auto entry = open_entry(context.keyring);
    if (!entry)
        return {LoadedRecord::Kind::NoVault, std::nullopt, entry.error()};
    auto text = entry->get_password();
    if (!text) {
        if (text.error().no_entry())
            return {LoadedRecord::Kind::NoRecord};
        return {LoadedRecord::Kind::NoVault, std::nullopt, text.error().text};
    }
    auto record = SharedRecord::from_json(*text);
    if (!record)
        return {LoadedRecord::Kind::NoRecord};
    return {LoadedRecord::Kind::Record, std::move(record)};
}

std::expected<bool, SigninError> shared_sign_out(SigninContext& context) {
    auto lock = acquire_lock(context.dir, context.lock_timeout);
    if (!lock)
        return std::unexpected(from_lock_error(lock.error()));

    LoadedRecord loaded = load_record(context);
    if (loaded.kind == LoadedRecord::Kind::NoVault)
        return std::unexpected(SigninError::no_vault());
    if (loaded.has_record())
        logout_everywhere(context.client, loaded.record->refresh_token);
    if (!delete_record(context.keyring))
        return std::unexpected(SigninError::no_vault());
    // Creates the directory when missing; a marker that cannot be written changes nothing in
    // the result: the record is gone either way.
    (void)write_signed_out_at(context.dir);
    lock->release();
    return loaded.has_record();
}

} // namespace kelvo::signin

#include "signin/start_handoff.h"

#include <expected>

#include "signin/context.h"
#include "signin/diagnostic.h"
#include "signin/last_signed_out.h"
#include "signin/net/service_calls.h"
#include "signin/outcome.h"
#include "signin/record_access.h"
#include "signin/store/keyring.h"
#include "signin/store/lock.h"
#include "signin/store/shared_record.h"
#include "signin/store/signed_out_at.h"
#include "signin/switch.h"
#include "signin/url/handoff_url.h"
#include "signin/url/next_path.h"

namespace kelvo::signin {

namespace {

// Under the lock: rotates the stored refresh token, keeps the rotated record, and trades the new
// access token for a ticket. A refusal of either request removes the record, since its refresh
// token is no good any more; any other failure keeps what is stored for a later try.
std::expected<std::string, StartOutcome> ticket_for_shared_session(SigninContext& context) {
    LoadedRecord loaded = load_record(context);
    if (loaded.kind == LoadedRecord::Kind::NoVault)
        return std::unexpected(StartOutcome::NoVault);
    if (!loaded.has_record())
        return std::unexpected(StartOutcome::NoRecord);

    auto refused_or_offline = [&](NetError error) {
        if (error != NetError::Rejected)
            return StartOutcome::Offline;
        (void)delete_record(context.keyring);
        return StartOutcome::Refused;
    };

    auto tokens = refresh_session(context.client, loaded.record->refresh_token);
    if (!tokens)
        return std::unexpected(refused_or_offline(tokens.error()));
    auto rotated = SharedRecord::make(loaded.record->user_id, tokens->refresh_token);
    if (!rotated)
        return std::unexpected(StartOutcome::NoVault);
    if (!store_record(context.keyring, rotated->to_json()))
        return std::unexpected(StartOutcome::NoVault);
    auto ticket = mint_ticket(context.client, tokens->access_token);
    if (!ticket)
        return std::unexpected(refused_or_offline(ticket.error()));
    return std::move(*ticket);
}

} // namespace

std::string prepare_start_handoff(const std::string& start_address) {
    if (!shared_signin_enabled()) {
        log_signin(msg_start_off);
        return start_address;
    }
    std::expected<std::string, StartOutcome> ticket;
    {
        SigninContext context = make_context();
        // Before anything else, so this run's watcher acts only on sign-outs newer than its start.
        LAST_SIGNED_OUT_AT.exchange(read_signed_out_at(context.dir));
        auto lock = acquire_lock(context.dir, context.lock_timeout);
        if (!lock)
            ticket = std::unexpected(StartOutcome::Busy);
        else {
            ticket = ticket_for_shared_session(context);
            lock->release();
        }
    }
    if (!ticket) {
        log_signin(msg_start_own(word_of(ticket.error())));
        return start_address;
    }
    std::string address = handoff_url(*ticket, sanitize_next(start_address));
    log_signin(msg_start_handoff);
    return address;
}

} // namespace kelvo::signin

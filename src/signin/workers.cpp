#include "signin/workers.h"

#include <optional>

#include "signin/context.h"
#include "signin/diagnostic.h"
#include "signin/net/service_calls.h"
#include "signin/outcome.h"
#include "signin/record_access.h"
#include "signin/store/lock.h"
#include "signin/store/shared_record.h"
#include "signin/url/unicode_trim.h"

namespace kelvo::signin {

namespace {

using Outcome = std::expected<void, SigninError>;

// Redeems the ticket and stores the session's user id and refresh token as the shared record,
// replacing any earlier one in a single store call; the session's access token is not kept.
Outcome redeem_and_store(SigninContext& context, std::string_view ticket) {
    auto session = redeem_ticket(context.client, ticket);
    if (!session)
        return std::unexpected(from_net_error(session.error()));
    auto record = SharedRecord::make(session->user_id, session->refresh_token);
    if (!record)
        return std::unexpected(SigninError::no_vault());
    if (!store_record(context.keyring, record->to_json()))
        return std::unexpected(SigninError::no_vault());
    return {};
}

// The lock around `work`, released before the caller writes its line.
template <class Work> Outcome locked(SigninContext& context, Work&& work) {
    auto lock = acquire_lock(context.dir, context.lock_timeout);
    if (!lock)
        return std::unexpected(from_lock_error(lock.error()));
    Outcome outcome = work();
    lock->release();
    return outcome;
}

WorkerResult finish(std::string_view step, std::string_view written, const Outcome& outcome) {
    if (outcome) {
        log_signin(written);
        return true;
    }
    std::string word = word_of(outcome.error());
    log_signin(msg_step_failed(step, word));
    return std::unexpected(std::move(word));
}

} // namespace

WorkerResult mint_worker(std::filesystem::path dir, std::string access) {
    SigninContext context = make_context(std::move(dir));
    Outcome outcome;
    if (trim_unicode_space(access).empty())
        outcome = std::unexpected(SigninError::word("bad-token"));
    else
        outcome = locked(context, [&]() -> Outcome {
            auto ticket = mint_ticket(context.client, access);
            if (!ticket)
                return std::unexpected(from_net_error(ticket.error()));
            return redeem_and_store(context, *ticket);
        });
    return finish("mint", msg_mint_written, outcome);
}

WorkerResult adopt_worker(std::filesystem::path dir, std::string ticket) {
    SigninContext context = make_context(std::move(dir));
    Outcome outcome;
    if (trim_unicode_space(ticket).empty())
        outcome = std::unexpected(SigninError::word("bad-ticket"));
    else
        outcome = locked(context, [&] { return redeem_and_store(context, ticket); });
    return finish("adopt", msg_adopt_written, outcome);
}

WorkerResult forget_worker(std::filesystem::path dir) {
    std::expected<bool, SigninError> existed;
    {
        SigninContext context = make_context(std::move(dir));
        existed = shared_sign_out(context);
    }
    if (!existed) {
        std::string word = word_of(existed.error());
        log_signin(msg_step_failed("forget", word));
        return std::unexpected(std::move(word));
    }
    log_signin(*existed ? msg_forget_removed : msg_forget_none);
    return *existed;
}

} // namespace kelvo::signin

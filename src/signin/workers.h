// The blocking work of the three sign-in commands that change the shared sign-in. Each builds its
// own context on its own thread, writes exactly one diagnostic line (after the lock, if it took
// one, is released) and completes with a boolean or one outcome word.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::signin {

using WorkerResult = std::expected<bool, std::string>;

// The page's access token becomes a ticket, the ticket a desktop session of our own, and that
// session the shared record. `access` is sent exactly as the page gave it.
WorkerResult mint_worker(std::filesystem::path dir, std::string access);

// A one-time ticket from the page becomes the shared record.
WorkerResult adopt_worker(std::filesystem::path dir, std::string ticket);

// Signs out everywhere; true when a shared record existed.
WorkerResult forget_worker(std::filesystem::path dir);

} // namespace kelvo::signin

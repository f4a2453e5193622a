// What every sign-in operation is given: the keyring entry, the sign-in directory, the lock's
// time limit and a client of the sign-in service. Built fresh for each operation and dropped at
// its end.
#pragma once

#include <chrono>
#include <filesystem>

#include "signin/net/client.h"
#include "signin/store/keyring.h"

namespace kelvo::signin {

inline constexpr std::chrono::seconds lock_timeout{3};

struct SigninContext {
    KeyringTarget keyring;
    std::filesystem::path dir;
    std::chrono::seconds lock_timeout;
    Client client;
};

// For the state query, the start-up hand-off and the command-line modes: signin_dir, then
// keyring_target, then make_client.
SigninContext make_context();

// For the workers, whose directory the command computed before the worker started:
// keyring_target, then make_client.
SigninContext make_context(std::filesystem::path dir);

} // namespace kelvo::signin

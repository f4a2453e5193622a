#include "signin/context.h"

#include "signin/store/signin_dir.h"

namespace kelvo::signin {

SigninContext make_context() {
    std::filesystem::path dir = signin_dir();
    KeyringTarget keyring = keyring_target();
    Client client = make_client();
    return SigninContext{std::move(keyring), std::move(dir), lock_timeout, std::move(client)};
}

SigninContext make_context(std::filesystem::path dir) {
    KeyringTarget keyring = keyring_target();
    Client client = make_client();
    return SigninContext{std::move(keyring), std::move(dir), lock_timeout, std::move(client)};
}

} // namespace kelvo::signin

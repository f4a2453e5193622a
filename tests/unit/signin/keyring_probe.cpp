// Runs every keyring operation of the sign-in store once against whatever session bus the
// environment names, and prints one line per operation: its name, then "ok", "no-entry" or
// "failure: " and the error's text. For the test that there is no Secret Service to talk to.
//
//   keyring_probe SERVICE
#include "signin/store/keyring.h"

#include <cstdio>
#include <string>

namespace {

template <class T> void report(const char* operation, const std::expected<T, std::string>& r) {
    std::printf("%s: %s%s\n", operation, r ? "ok" : "failure: ", r ? "" : r.error().c_str());
}

template <class T>
void report(const char* operation, const std::expected<T, kelvo::signin::KeyringError>& r) {
    if (r) {
        std::printf("%s: ok\n", operation);
    } else if (r.error().no_entry()) {
        std::printf("%s: no-entry\n", operation);
    } else {
        std::printf("%s: failure: %s\n", operation, r.error().text.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyring_probe SERVICE\n");
        return 2;
    }
    const kelvo::signin::KeyringTarget target{.service = argv[1], .user = "shared"};
    auto entry = kelvo::signin::open_entry(target);
    report("open", entry);
    if (!entry) {
        return 1;
    }
    report("get", entry->get_password());
    report("set", entry->set_password("{}"));
    report("delete", entry->delete_credential());
    report("store_record", kelvo::signin::store_record(target, "{}"));
    report("delete_record", kelvo::signin::delete_record(target));
    std::fflush(stdout);
    return 0;
}

#include "startup/signin_modes.h"

#include <cstdio>
#include <string>

#include "signin/context.h"
#include "signin/outcome.h"
#include "signin/record_access.h"

namespace kelvo {

namespace {

void print_line(std::FILE* to, const std::string& line) {
    std::fputs((line + "\n").c_str(), to);
    std::fflush(to);
}

} // namespace

int run_signin_mode(SigninMode mode) {
    signin::SigninContext context = signin::make_context();
    if (mode == SigninMode::state) {
        const bool signed_in = signin::load_record(context).has_record();
        print_line(stdout, signed_in ? "shared sign-in: signed in" : "shared sign-in: signed out");
        return 0;
    }
    auto existed = signin::shared_sign_out(context);
    if (!existed) {
        print_line(stderr,
                   "shared sign-in: sign-out failed (" + signin::word_of(existed.error()) + ")");
        return 2;
    }
    print_line(stdout, *existed ? "shared sign-in: signed out (record removed)"
                                : "shared sign-in: signed out (no record)");
    return 0;
}

} // namespace kelvo

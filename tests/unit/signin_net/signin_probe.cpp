// kelvo-signin-probe: makes calls to the sign-in service with one client, as the shell would, and
// prints one JSON line per call: {"call":..,"ms":..,"ok":[strings]} or {"call":..,"ms":..,
// "error":"Transient"}. Tests start it through the harness so it resolves the test hosts like the
// shell does.
//   kelvo-signin-probe [--base https://host[:port]] CALL=ARGUMENT...
// Calls: redeem, mint, refresh, logout, each with its one argument, percent-encoded so that it
// may hold any byte. Without --base the client is the build's own, from make_client().
#include "signin/net/service_calls.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using namespace kelvo::signin;

json run(Client& client, const std::string& call, const std::string& argument) {
    auto failed = [](NetError e) { return json{{"error", std::string(net_error_name(e))}}; };
    if (call == "redeem") {
        auto r = redeem_ticket(client, argument);
        return r ? json{{"ok", {r->user_id, r->access_token, r->refresh_token}}}
                 : failed(r.error());
    }
    if (call == "mint") {
        auto r = mint_ticket(client, argument);
        return r ? json{{"ok", {*r}}} : failed(r.error());
    }
    if (call == "refresh") {
        auto r = refresh_session(client, argument);
        return r ? json{{"ok", {r->access_token, r->refresh_token}}} : failed(r.error());
    }
    if (call == "logout") {
        logout_everywhere(client, argument);
        return json{{"ok", json::array()}};
    }
    return json{{"error", "unknown call " + call}};
}

// The inverse of the library's percent_encode_unreserved, which the tests encode with.
std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '%' && i + 2 < text.size() + 1 &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr ==
                text.data() + i + 3) {
            out.push_back(static_cast<char>(value));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string base;
    std::vector<std::pair<std::string, std::string>> calls;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--base" && i + 1 < argc) {
            base = argv[++i];
            continue;
        }
        const auto equals = arg.find('=');
        if (equals == std::string_view::npos) {
            std::fputs("usage: kelvo-signin-probe [--base URL] CALL=ARGUMENT...\n", stderr);
            return 2;
        }
        calls.emplace_back(arg.substr(0, equals), percent_decode(arg.substr(equals + 1)));
    }
    Client client = base.empty() ? make_client() : make_client(base);
    for (const auto& [call, argument] : calls) {
        const auto started = std::chrono::steady_clock::now();
        json line = run(client, call, argument);
        line["call"] = call;
        line["ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
        std::printf("%s\n", line.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
        std::fflush(stdout);
    }
    return 0;
}

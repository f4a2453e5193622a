// libFuzzer target: any byte string either fails to parse or gives a URL whose serialisation
// parses back to the same URL. Also drives the host parser on its own.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "weburl/url.h"

namespace {

// Aborting is how a broken property becomes a crash that libFuzzer records. The precision bounds
// the print because a string_view need not end in NUL.
[[noreturn]] void fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void check_round_trip(const weburl::Url& url) {
    const std::string href = url.href();
    const auto again = weburl::parse(href);
    if (!again) {
        fail("serialisation does not parse", href);
    }
    // Input "again" came from href alone, so a difference here means that href() lost or altered a
    // component.
    if (!(*again == url)) {
        fail("serialisation parses to a different URL", href + " -> " + again->href());
    }
    if (again->href() != href) {
        fail("serialisation is not stable", href);
    }
    // The getters must be callable on anything the parser produced.
    const std::string all = url.origin() + url.protocol() + url.username() + url.password() +
                            url.host() + url.hostname() + url.port() + url.pathname() +
                            url.search() + url.hash();
    if (all.empty()) {
        fail("every getter is empty", href);
    }
}

// A rejected input is fine, but a host that was accepted must parse again, under the same opaque
// flag, to exactly itself.
void check_host(std::string_view input, bool opaque) {
    const auto host = weburl::parse_host(input, opaque);
    if (!host) {
        return;
    }
    const auto again = weburl::parse_host(*host, opaque);
    if (!again || *again != *host) {
        fail("host serialisation is not stable", *host);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const auto url = weburl::parse(input)) {
        check_round_trip(*url);
    }
    // The bases differ in what a relative input can inherit: credentials and port, a drive letter,
    // a file host, a non-special scheme's authority, or an opaque path.
    static const char* const kBases[] = {
        "https://user:pw@example.test:8443/dir/file?q#f",
        "file:///C:/dir/file",
        "file://host/dir/file",
        "sc://host/dir/file",
        "sc:opaque?q#f",
    };
    for (const char* base_text : kBases) {
        const auto base = weburl::parse(base_text);
        // These texts are constants, so a failure here is the parser's and not a rejected input.
        if (!base) {
            fail("base does not parse", base_text);
        }
        if (const auto url = weburl::parse(input, &*base)) {
            check_round_trip(*url);
        }
    }
    // The raw bytes go straight to the host parser, whether or not they parsed as a URL above.
    check_host(input, false);
    check_host(input, true);
    return 0;
}

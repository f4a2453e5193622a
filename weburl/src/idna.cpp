#include "idna.h"

#include <memory>

#include <unicode/uidna.h>

#include "url_chars.h"

namespace weburl::detail {
namespace {

struct UidnaClose {
    void operator()(UIDNA* p) const { uidna_close(p); }
};

// The processor is immutable once opened and ICU allows sharing it between threads.
const UIDNA* uts46() {
    static const std::unique_ptr<UIDNA, UidnaClose> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* p =
            uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                            &status);
        return std::unique_ptr<UIDNA, UidnaClose>(U_SUCCESS(status) ? p : nullptr);
    }();
    return instance.get();
}

// ICU always reports these; the URL Standard runs UTS #46 with CheckHyphens and VerifyDnsLength
// off, so they are not failures here.
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// An all-ASCII domain is only lower-cased: its "xn--" labels are kept as they are, even when
// they do not decode, as browsers do and as the web-platform tests expect ("xn--",
// "xn--pokxncvks"). Under UTS #46 with these options every other ASCII label maps to its lower-case
// form anyway.
bool is_ascii(std::string_view domain) {
    for (char ch : domain) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> run_uts46(std::string_view domain) {
    const UIDNA* idna = uts46();
    if (idna == nullptr || domain.size() > (1U << 28)) {
        return std::nullopt;
    }
    std::string out(domain.size() + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length =
            uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                   out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
            return std::nullopt;
        }
        out.resize(static_cast<size_t>(length));
        return out;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
    std::optional<std::string> result;
    if (!is_ascii(domain)) {
        result = run_uts46(domain);
        if (!result) {
            return std::nullopt;
        }
    } else {
        result.emplace(domain);
        for (char& ch : *result) {
            ch = ascii_lower(ch);
        }
    }
    if (result->empty()) {
        return std::nullopt;
    }
    for (char ch : *result) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(ch))) {
            return std::nullopt;
        }
    }
    return result;
}

} // namespace weburl::detail

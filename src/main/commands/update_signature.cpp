/*
 * Checks a file against a minisign-style signature: four lines of text holding an Ed25519
 * signature of the file's BLAKE2b-512 digest, and a second one covering the first and the trusted
 * comment. Key and signature text are parsed first, then the algorithm mark and key id are
 * compared, and only then is the file read. Both signatures must verify under the same key. The
 * first failure ends the check with a text beginning "update ".
 */
#include "commands/update_signature.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <span>
#include <unistd.h>
#include <vector>

#include "commands/download_dir.h"
#include "text/lenient_base64.h"

namespace kelvo {

namespace {

// With the 2-byte algorithm mark in front, a decoded public key is 2 + 8 + 32 = 42 bytes and a
// decoded file signature 2 + 8 + 64 = 74.
constexpr std::size_t key_id_size = 8;
constexpr std::size_t ed25519_key_size = 32;
constexpr std::size_t ed25519_sig_size = 64;
constexpr std::size_t blake2b512_size = 64;

struct PublicKey {
    std::array<std::uint8_t, key_id_size> key_id;
    std::array<std::uint8_t, ed25519_key_size> key;
};

// The decoded parts of a signature text. The global signature carries no mark or key id of its
// own, so it is checked with the key that the first one names.
struct Signature {
    std::array<std::uint8_t, 2> algorithm;
    std::array<std::uint8_t, key_id_size> key_id;
    std::array<std::uint8_t, ed25519_sig_size> signature;
    std::string trusted_comment;
    std::array<std::uint8_t, ed25519_sig_size> global_signature;
};

using Failure = std::unexpected<std::string>;

Failure fail(std::string_view what) {
    return Failure("update " + std::string(what));
}

// Exactly `size` bytes of base64, or nothing.
std::optional<std::vector<std::uint8_t>> decode_exact(std::string_view text, std::size_t size) {
    auto bytes = decode_lenient_base64(text);
    if (!bytes || bytes->size() != size)
        return std::nullopt;
    return bytes;
}

std::expected<PublicKey, std::string> parse_public_key(std::string_view line) {
    if (line.empty())
        return fail("public key missing");
    auto bytes = decode_exact(line, 2 + key_id_size + ed25519_key_size);
    // The size test inside decode_exact is what makes reading the first two bytes valid here.
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return fail("public key malformed");
    PublicKey key;
    std::copy_n(bytes->begin() + 2, key_id_size, key.key_id.begin());
    std::copy_n(bytes->begin() + 2 + key_id_size, ed25519_key_size, key.key.begin());
    return key;
}

// Splits at "\n" and drops one "\r" before it. A final newline adds no empty line: "a\r\nb\n"
// gives "a" and "b". The views point into the caller's text.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        // Without this stop, a last line lacking a newline would loop forever: npos + 1 wraps to 0
        // and nothing would be removed.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::expected<Signature, std::string> parse_signature(std::string_view text) {
    constexpr std::string_view untrusted = "untrusted comment: ";
    constexpr std::string_view trusted = "trusted comment: ";
    auto lines = lines_of(text);
    if (lines.size() < 4 || !lines[0].starts_with(untrusted) || !lines[2].starts_with(trusted))
        return fail("signature malformed");
    // Empty lines after the fourth are accepted; other text there is not.
    for (std::size_t i = 4; i < lines.size(); ++i)
        if (!lines[i].empty())
            return fail("signature malformed");
    auto sig = decode_exact(lines[1], 2 + key_id_size + ed25519_sig_size);
    auto global = decode_exact(lines[3], ed25519_sig_size);
    if (!sig || !global)
        return fail("signature malformed");
    Signature out;
    std::copy_n(sig->begin(), 2, out.algorithm.begin());
    std::copy_n(sig->begin() + 2, key_id_size, out.key_id.begin());
    std::copy_n(sig->begin() + 2 + key_id_size, ed25519_sig_size, out.signature.begin());
    // Stored without its prefix, because the global signature covers only the text after it.
    out.trusted_comment = std::string(lines[2].substr(trusted.size()));
    std::copy_n(global->begin(), ed25519_sig_size, out.global_signature.begin());
    return out;
}

struct FreeMdCtx {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct FreePkey {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, FreeMdCtx>;
using Pkey = std::unique_ptr<EVP_PKEY, FreePkey>;

// BLAKE2b-512 of everything the descriptor holds, read from offset 0.
std::expected<std::array<std::uint8_t, blake2b512_size>, std::string> hash_file(int fd) {
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1)
        return fail("signature: cannot hash the file");
    std::vector<unsigned char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        // Reads at an explicit offset, so the descriptor's own position neither matters nor moves.
        // An interrupted read is repeated at the same offset.
        ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("signature: " + system_text(errno));
        }
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n)) != 1)
            return fail("signature: cannot hash the file");
        offset += n;
    }
    std::array<std::uint8_t, blake2b512_size> digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size())
        return fail("signature: cannot hash the file");
    return digest;
}

// True only when OpenSSL answers exactly 1; a setup error and a wrong signature both come back as
// false. No digest is named at initialisation because Ed25519 does its own hashing.
bool ed25519_verifies(const PublicKey& key, std::span<const std::uint8_t> signature,
                      std::span<const std::uint8_t> message) {
    Pkey pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

} // namespace

std::expected<void, std::string> verify_update_signature(int fd, std::string_view signature,
                                                         std::string_view public_key) {
    if (signature.empty())
        return fail("signature missing");
    auto key = parse_public_key(public_key);
    if (!key)
        return std::unexpected(key.error());
    auto sig = parse_signature(signature);
    if (!sig)
        return std::unexpected(sig.error());
    // Only the prehashed form: the legacy one signs the raw file, which would have to be held
    // in memory whole.
    if (sig->algorithm[0] != 'E' || sig->algorithm[1] != 'D')
        return fail("signature not prehashed");
    // The id only tells which key was used, giving a clearer error than a failed check would; the
    // proof is in the two verifications below.
    if (sig->key_id != key->key_id)
        return fail("signature by another key");
    auto digest = hash_file(fd);
    if (!digest)
        return std::unexpected(digest.error());
    // The signed message is the 64-byte digest itself, not the file's content.
    if (!ed25519_verifies(*key, sig->signature, *digest))
        return fail("signature invalid");
    // Rebuilds the second signed message, the 64 raw signature bytes followed by the comment text.
    // This ties the comment to this signature, so one taken from another signature fails.
    std::vector<std::uint8_t> global(sig->signature.begin(), sig->signature.end());
    global.insert(global.end(), sig->trusted_comment.begin(), sig->trusted_comment.end());
    if (!ed25519_verifies(*key, sig->global_signature, global))
        return fail("signature trusted comment invalid");
    return {};
}

} // namespace kelvo

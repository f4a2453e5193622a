// Command grants: which pages, in which windows, may call which command.
//
// The build resolves the application's capability and permission manifests into a raw table of
// literals (keys, and per key the grants that admit it). At start-up the raw table is compiled
// once: every pattern is parsed, so a command call only looks its key up and matches parsed
// patterns. Nothing here allocates per call.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weburl/glob.h"
#include "weburl/url.h"
#include "weburl/url_pattern.h"

namespace framework {

// ---------------------------------------------------------------------------------------------
// Raw data, written as literals by the build. Every type is an aggregate of views and spans, so
// a whole table can be a constexpr value.

// One permission of a manifest: the commands it allows and the commands it denies.
struct RawPermission {
    std::string_view identifier;
    std::optional<std::string_view> description;
    std::span<const std::string_view> commands_allowed;
    std::span<const std::string_view> commands_denied;
};

// A named set of permissions. A member is either qualified ("manifest:identifier", the identifier
// being the text after the last colon) or bare (an identifier of the manifest holding the set).
struct RawPermissionSet {
    std::string_view identifier;
    std::string_view description;
    std::span<const std::string_view> members;
};

struct RawManifest {
    std::string_view key;
    std::optional<RawPermissionSet> default_set;
    std::span<const RawPermission> permissions;        // by identifier, byte order
    std::span<const RawPermissionSet> permission_sets; // by identifier, byte order
};

// One context in which a command may be called.
struct RawGrant {
    bool local = false;              // admits the application's own pages, and only those
    std::string_view origin_pattern; // when not local: a URL Pattern constructor string
    std::span<const std::string_view> window_patterns;  // label globs
    std::span<const std::string_view> webview_patterns; // label globs
    std::optional<std::uint64_t> scope_ref;             // into RawGrantTable::scope_table
};

struct RawGrantEntry {
    std::string_view key; // the bare name of an application command, or "plugin:group|command"
    std::span<const RawGrant> grants;
};

struct RawScope {
    std::uint64_t id;
    std::string_view value_json;
};

struct RawSharedScope {
    std::string_view name;
    std::string_view value_json;
};

struct RawGrantTable {
    std::span<const RawGrantEntry> allowed; // unique keys in byte order
    std::span<const RawGrantEntry> denied;  // unique keys in byte order
    std::span<const RawScope> scope_table;
    std::span<const RawSharedScope> shared_scopes;
    // Off: only the framework's own ("plugin:") commands are checked.
    bool checks_app_commands = true;
};

// ---------------------------------------------------------------------------------------------
// The compiled form, built once at start-up and then only read.

struct CompiledGrant {
    bool local = false;
    std::optional<weburl::UrlPattern> origin; // present exactly when not local
    std::string origin_text;
    std::vector<weburl::Glob> window_patterns;
    std::vector<weburl::Glob> webview_patterns;
    std::optional<std::uint64_t> scope_ref;
};

struct CompiledEntry {
    std::string key;
    std::vector<CompiledGrant> grants;
};

struct CompiledScope {
    std::uint64_t id;
    std::string value_json;
};

struct CompiledSharedScope {
    std::string name;
    std::string value_json;
};

struct CompiledGrants {
    std::vector<CompiledEntry> allowed; // unique keys in byte order
    std::vector<CompiledEntry> denied;  // unique keys in byte order
    std::vector<CompiledScope> scope_table;
    std::vector<CompiledSharedScope> shared_scopes;
    bool checks_app_commands = true;
};

// Parses every pattern of the table once: for each key in order, each grant's origin pattern and
// then its window and web-view patterns. The first pattern that does not parse is the error (the
// caller treats it as fatal); so is a key list that is not unique and in byte order.
std::expected<CompiledGrants, std::string> compile_grants(const RawGrantTable& raw);

// Where the calling page comes from. Only the bridge may say: an application's own page (served
// from our URI scheme) is local; any other page is remote, with the engine's address of its
// top-level document. A PageOrigin refers to the address, it does not copy it.
class PageOrigin {
public:
    static PageOrigin local() noexcept { return PageOrigin(nullptr); }
    static PageOrigin remote(const weburl::Url& address) noexcept { return PageOrigin(&address); }

    bool is_local() const noexcept { return address_ == nullptr; }
    const weburl::Url* address() const noexcept { return address_; }

private:
    explicit PageOrigin(const weburl::Url* address) noexcept : address_(address) {}
    const weburl::Url* address_;
};

// Whether a call of `key` from the window labelled `window_label`, showing `page`, has a grant:
// a denied key never has one; otherwise some grant of the key must admit the page (local grants
// local pages, remote grants pages whose full address matches their URL Pattern) and the label
// (a window pattern or, since every window holds one web view of the same label, a web-view
// pattern). Allocates nothing.
bool check(const CompiledGrants& grants, std::string_view key, std::string_view window_label,
           const PageOrigin& page);

} // namespace framework

/*
 * Compiles the raw grant tables into matchers once and then answers whether a command may run for
 * a given window and page. compile_grants builds sorted entries and stops at the first bad one, so
 * a caller gets a complete set or an error. check finds a command's entry by binary search and
 * asks whether one of its grants fits both the label and the page's origin. It only reads the
 * compiled set.
 */
#include "framework/grants.h"

#include <algorithm>

namespace framework {
namespace {

constexpr std::string_view framework_key_prefix = "plugin:";

std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// A remote grant always leaves here with a compiled origin pattern, and a local one with none;
// admits depends on this when it dereferences the pattern. The pattern's text is kept beside it.
// Key and raw text are quoted in the error so the faulty entry can be found.
std::expected<CompiledGrant, std::string> compile_grant(std::string_view key, const RawGrant& raw) {
    CompiledGrant grant;
    grant.local = raw.local;
    if (!raw.local) {
        auto pattern = weburl::UrlPattern::create(raw.origin_pattern);
        if (!pattern)
            return std::unexpected("origin pattern " + quoted(raw.origin_pattern) + " of command " +
                                   quoted(key) + ": " + pattern.error());
        grant.origin.emplace(std::move(*pattern));
        grant.origin_text = std::string(raw.origin_pattern);
    }
    grant.window_patterns.reserve(raw.window_patterns.size());
    for (std::string_view p : raw.window_patterns)
        grant.window_patterns.emplace_back(p);
    grant.webview_patterns.reserve(raw.webview_patterns.size());
    for (std::string_view p : raw.webview_patterns)
        grant.webview_patterns.emplace_back(p);
    grant.scope_ref = raw.scope_ref;
    return grant;
}

std::expected<std::vector<CompiledEntry>, std::string>
compile_entries(std::span<const RawGrantEntry> raw, std::string_view which) {
    // Each key is compared with the one before it, and must be strictly greater: "a", "b" passes,
    // while "b", "a" and "a", "a" are both refused.
    std::vector<CompiledEntry> entries;
    entries.reserve(raw.size());
    for (const RawGrantEntry& r : raw) {
        // The lookup is a binary search, so the order is part of the table's meaning.
        if (!entries.empty() && !(std::string_view(entries.back().key) < r.key))
            return std::unexpected(std::string(which) +
                                   " keys are not unique and in byte order at " + quoted(r.key));
        CompiledEntry entry;
        entry.key = std::string(r.key);
        entry.grants.reserve(r.grants.size());
        for (const RawGrant& g : r.grants) {
            auto grant = compile_grant(r.key, g);
            if (!grant)
                return std::unexpected(grant.error());
            entry.grants.push_back(std::move(*grant));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

const CompiledEntry* find(const std::vector<CompiledEntry>& entries, std::string_view key) {
    auto it =
        std::lower_bound(entries.begin(), entries.end(), key,
                         [](const CompiledEntry& e, std::string_view k) { return e.key < k; });
    // lower_bound gives the first key not less than the one sought, which may be a different key
    // or the end, so equality is checked separately.
    if (it == entries.end() || it->key != key)
        return nullptr;
    return &*it;
}

// An empty list matches no label, so a grant without any patterns admits nothing.
bool any_matches(const std::vector<weburl::Glob>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [label](const weburl::Glob& g) { return g.matches(label); });
}

bool admits(const CompiledGrant& grant, std::string_view label, const PageOrigin& page) {
    // A local grant never covers a remote page, nor a remote grant a local one, whatever the
    // labels say.
    if (grant.local != page.is_local())
        return false;
    // Labels first: a glob is far cheaper than a URL Pattern match.
    if (!any_matches(grant.webview_patterns, label) && !any_matches(grant.window_patterns, label))
        return false;
    // The order matters: a local grant has no origin pattern, so it must be settled before the
    // pattern is dereferenced.
    return grant.local || grant.origin->test(*page.address());
}

} // namespace

std::expected<CompiledGrants, std::string> compile_grants(const RawGrantTable& raw) {
    CompiledGrants out;
    auto allowed = compile_entries(raw.allowed, "allowed");
    if (!allowed)
        return std::unexpected(allowed.error());
    out.allowed = std::move(*allowed);
    auto denied = compile_entries(raw.denied, "denied");
    if (!denied)
        return std::unexpected(denied.error());
    out.denied = std::move(*denied);
    for (const RawScope& s : raw.scope_table)
        out.scope_table.push_back({s.id, std::string(s.value_json)});
    for (const RawSharedScope& s : raw.shared_scopes)
        out.shared_scopes.push_back({std::string(s.name), std::string(s.value_json)});
    out.checks_app_commands = raw.checks_app_commands;
    return out;
}

bool check(const CompiledGrants& grants, std::string_view key, std::string_view window_label,
           const PageOrigin& page) {
    // Application commands are subject to grants only when the table asks for it; "plugin:"
    // commands are checked in either case.
    if (!grants.checks_app_commands && !key.starts_with(framework_key_prefix))
        return true;
    // A denied key is refused by its presence alone, before the allowed entries are looked at; the
    // windows and origins in the denied entry are not consulted.
    if (find(grants.denied, key) != nullptr)
        return false;
    const CompiledEntry* entry = find(grants.allowed, key);
    if (entry == nullptr)
        return false;
    // One fitting grant is enough, but its label and origin must both fit; parts of two grants do
    // not combine.
    return std::any_of(entry->grants.begin(), entry->grants.end(),
                       [&](const CompiledGrant& g) { return admits(g, window_label, page); });
}

} // namespace framework

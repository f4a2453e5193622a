/*
 * Keeps one text secret in the desktop's default keyring collection through libsecret's blocking
 * calls. Reading, storing and deleting each start with a fresh lookup: connect, find the default
 * collection, unlock it if needed, then search by the entry's three attributes. The number of
 * matches decides what follows: none is a separate error kind, one is used, and several are
 * refused rather than guessed between. The record functions at the end check the coordinates first
 * and reduce errors to plain text.
 */
#include "signin/store/keyring.h"

#include <glib_handles/handles.h>
#include <libsecret/secret.h>

namespace kelvo::signin {

namespace {

using glib_handles::adopt;
using glib_handles::GErrorPtr;
using glib_handles::GObjectListPtr;
using glib_handles::GObjectPtr;
using glib_handles::Owned;
using AttributesPtr = Owned<GHashTable, g_hash_table_unref>;
using SecretValuePtr = Owned<SecretValue, secret_value_unref>;

constexpr const char* content_type = "text/plain";

KeyringError failure(std::string text) {
    return {KeyringError::Kind::Failure, std::move(text)};
}

// The step that failed and the client's own text for it.
std::unexpected<KeyringError> failed(std::string_view step, GError* raw) {
    // Takes ownership of the GError, which is freed on return once its message has been copied. A
    // null error is allowed and gives the fallback text.
    GErrorPtr error(raw);
    return std::unexpected(failure("keyring: " + std::string(step) + ": " +
                                   (error ? error->message : "no reason given")));
}

bool is_utf8(std::string_view text) {
    // GLib's length-taking check also rejects NUL bytes, so a text with one inside fails here even
    // though NUL is valid UTF-8.
    return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

AttributesPtr lookup_attributes(const KeyringEntry& entry) {
    // The table is made without destroy functions, so freeing it leaves the entry's strings alone.
    // The casts only satisfy GLib's non-const pointer parameters.
    AttributesPtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
    // The table borrows the strings; it never outlives the entry it is made from.
    g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                        const_cast<char*>(entry.service().c_str()));
    g_hash_table_insert(attributes.get(), const_cast<char*>("username"),
                        const_cast<char*>(entry.user().c_str()));
    g_hash_table_insert(attributes.get(), const_cast<char*>("target"),
                        const_cast<char*>(entry.target().c_str()));
    return attributes;
}

// The default collection, unlocked, and the items in it that carry the entry's attributes.
struct Lookup {
    GObjectPtr<SecretCollection> collection;
    GObjectListPtr items;

    // GLib represents an empty list as a null pointer, whose length is 0.
    size_t count() const { return g_list_length(items.get()); }
    // Needs a non-empty list, since it reads the first node unchecked; the_one_item calls it only
    // after the count is known to be 1.
    SecretItem* only_item() const { return SECRET_ITEM(items.get()->data); }
};

std::expected<Lookup, KeyringError> look_up(const KeyringEntry& entry) {
    GError* error = nullptr;
    auto service = adopt(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (!service) {
        return failed("no Secret Service", error);
    }
    auto collection = adopt(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    // A null collection has two meanings: with an error the call failed, without one the "default"
    // alias points to no collection.
    if (!collection) {
        if (error != nullptr) {
            return failed("default collection", error);
        }
        return std::unexpected(failure("keyring: there is no default collection"));
    }
    // Unlocking can bring up a prompt for the user, so it is asked for only when the collection is
    // locked.
    if (secret_collection_get_locked(collection.get())) {
        GList* unlocked = nullptr;
        // A one-element list on the stack that borrows the collection; it needs no freeing, unlike
        // the list of unlocked objects that comes back.
        GList one{collection.get(), nullptr, nullptr};
        const int count =
            secret_service_unlock_sync(service.get(), &one, nullptr, &unlocked, &error);
        GObjectListPtr owned_unlocked(unlocked);
        if (count < 0) {
            return failed("unlock the default collection", error);
        }
        GErrorPtr ignored(error);
        // No error but nothing unlocked, as when the user dismisses the prompt. Going on would
        // mean working with a collection that is still locked.
        if (count == 0) {
            return std::unexpected(failure("keyring: the default collection stays locked"));
        }
    }
    const auto attributes = lookup_attributes(entry);
    // SECRET_SEARCH_ALL asks for every match. Without it the search stops at the first, and
    // the_one_item could not notice duplicates.
    GList* found = secret_collection_search_sync(collection.get(), nullptr, attributes.get(),
                                                 SECRET_SEARCH_ALL, nullptr, &error);
    // A null list is also the normal result of finding nothing, so failure is judged by the error
    // and not by the list.
    if (error != nullptr) {
        GObjectListPtr dropped(found);
        return failed("search", error);
    }
    // Zero matches is still a success here, because set_password needs the collection in order to
    // create the item.
    return Lookup{std::move(collection), GObjectListPtr(found)};
}

std::expected<SecretItem*, KeyringError> the_one_item(const Lookup& lookup,
                                                      const KeyringEntry& entry) {
    // Of the two refusals only the empty one is NoEntry, which delete_record treats as success;
    // several matches are a Failure.
    const size_t count = lookup.count();
    if (count == 0) {
        return std::unexpected(
            KeyringError{KeyringError::Kind::NoEntry,
                         "keyring: no entry for " + entry.user() + " of " + entry.service()});
    }
    if (count > 1) {
        return std::unexpected(failure("keyring: " + std::to_string(count) + " entries match " +
                                       entry.user() + " of " + entry.service() +
                                       "; which one is meant is unclear"));
    }
    return lookup.only_item();
}

// The one matching item, with the lookup that keeps it alive.
struct Found {
    Lookup lookup;
    // Borrowed from the list inside `lookup`, so it must not be used after this struct is gone.
    SecretItem* item;
};

std::expected<Found, KeyringError> find_item(const KeyringEntry& entry) {
    auto lookup = look_up(entry);
    if (!lookup) {
        return std::unexpected(std::move(lookup.error()));
    }
    auto item = the_one_item(*lookup, entry);
    if (!item) {
        return std::unexpected(std::move(item.error()));
    }
    // Moving the lookup hands over the list without touching its nodes, so the item pointer taken
    // before the move stays valid.
    return Found{std::move(*lookup), *item};
}

std::string item_label(const KeyringEntry& entry) {
    return entry.user() + "@" + entry.service() + ":" + entry.target();
}

bool is_coordinate(const std::string& text) {
    // The coordinates reach libsecret through c_str(), where an inner NUL would cut the text short
    // and could make two different names match the same item.
    return !text.empty() && text.find('\0') == std::string::npos && is_utf8(text);
}

} // namespace

KeyringTarget keyring_target() {
    return {.service = "ir.kelvo.desktop.signin", .user = "shared"};
}

// Private, with open_entry as a friend, so that a handle is built only from coordinates that
// passed the checks.
KeyringEntry::KeyringEntry(std::string service, std::string user)
    : service_(std::move(service)), user_(std::move(user)) {}

std::expected<KeyringEntry, std::string> open_entry(const KeyringTarget& target) {
    if (!is_coordinate(target.service)) {
        return std::unexpected("keyring: the service name must be non-empty UTF-8 text");
    }
    if (!is_coordinate(target.user)) {
        return std::unexpected("keyring: the user name must be non-empty UTF-8 text");
    }
    return KeyringEntry(target.service, target.user);
}

std::expected<std::string, KeyringError> KeyringEntry::get_password() const {
    auto found = find_item(*this);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    SecretItem* item = found->item;
    GError* error = nullptr;
    // The search does not ask for secrets to be loaded, so the item has none to give until this
    // call has fetched it.
    if (!secret_item_load_secret_sync(item, nullptr, &error)) {
        return failed("read the secret", error);
    }
    // secret_item_get_secret returns a reference of its own, which the owner here drops; null
    // means that no secret is loaded.
    SecretValuePtr value(secret_item_get_secret(item));
    if (!value) {
        return std::unexpected(failure("keyring: the entry holds no secret"));
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // Copied by length, since the value's bytes belong to `value` and are released when the
    // function returns.
    std::string text(bytes, length);
    if (!is_utf8(text)) {
        return std::unexpected(failure("keyring: the entry's secret is not UTF-8 text"));
    }
    return text;
}

std::expected<void, KeyringError> KeyringEntry::set_password(const std::string& text) const {
    auto lookup = look_up(*this);
    if (!lookup) {
        return std::unexpected(std::move(lookup.error()));
    }
    SecretValuePtr value(
        secret_value_new(text.data(), static_cast<gssize>(text.size()), content_type));
    GError* error = nullptr;
    // Only an empty result creates an item. The attribute table and label are temporaries that
    // last until the blocking create call has returned.
    if (lookup->count() == 0) {
        // Replace, so that two stores racing each other still leave one item.
        auto created = adopt(secret_item_create_sync(
            lookup->collection.get(), nullptr, lookup_attributes(*this).get(),
            item_label(*this).c_str(), value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr, &error));
        if (!created) {
            return failed("create the entry", error);
        }
        return {};
    }
    // At least one item matched, so the only error possible here is that of several matches;
    // set_password does not report NoEntry.
    auto item = the_one_item(*lookup, *this);
    if (!item) {
        return std::unexpected(std::move(item.error()));
    }
    // Changes the secret in place; the item keeps its attributes and label.
    if (!secret_item_set_secret_sync(*item, value.get(), nullptr, &error)) {
        return failed("store the secret", error);
    }
    return {};
}

// Deletes only a single clear match. With two matching items neither is removed and the caller
// gets a Failure.
std::expected<void, KeyringError> KeyringEntry::delete_credential() const {
    auto found = find_item(*this);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    SecretItem* item = found->item;
    GError* error = nullptr;
    if (!secret_item_delete_sync(item, nullptr, &error)) {
        return failed("delete the entry", error);
    }
    return {};
}

std::expected<void, std::string> store_record(const KeyringTarget& target,
                                              const std::string& json) {
    auto entry = open_entry(target);
    if (!entry) {
        return std::unexpected(std::move(entry.error()));
    }
    // Callers of the record functions get only the display text; the error's kind is dropped here.
    if (auto stored = entry->set_password(json); !stored) {
        return std::unexpected(std::move(stored.error().text));
    }
    return {};
}

std::expected<void, std::string> delete_record(const KeyringTarget& target) {
    auto entry = open_entry(target);
    if (!entry) {
        return std::unexpected(std::move(entry.error()));
    }
    // NoEntry is passed over, so deleting twice succeeds both times.
    if (auto deleted = entry->delete_credential(); !deleted && !deleted.error().no_entry()) {
        return std::unexpected(std::move(deleted.error().text));
    }
    return {};
}

} // namespace kelvo::signin

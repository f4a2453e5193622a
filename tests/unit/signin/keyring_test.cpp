// The keyring entry against the real gnome-keyring of the test desktop's session bus. Each test
// uses a service name of its own, so tests running side by side never see each other's items.
#include "signin/store/keyring.h"
#include "test_files.h"

#include <glib_handles/handles.h>
#include <harness/child_process.h>
#include <harness/session_bus.h>

#include <atomic>
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <unistd.h>

using kelvo::signin::delete_record;
using kelvo::signin::keyring_target;
using kelvo::signin::KeyringTarget;
using kelvo::signin::open_entry;
using kelvo::signin::store_record;

namespace {

using glib_handles::adopt;
using glib_handles::GErrorPtr;
using glib_handles::GObjectListPtr;
using glib_handles::GObjectPtr;
using glib_handles::Owned;

// The process id separates test binaries running at the same time, and the atomic counter
// separates calls inside one process: process 4321 gets names ending in "4321-0", then "4321-1".
// The user is the same each time, so the service name alone keeps the targets apart.
KeyringTarget fresh_target() {
    static std::atomic<int> next{0};
    return {.service = "ir.kelvo.desktop.signin.test-" + std::to_string(getpid()) + "-" +
                       std::to_string(next++),
            .user = "shared"};
}

// The keyring as another client sees it, to check what the store left there.
class Keyring {
public:
    Keyring() {
        GError* error = nullptr;
        service_ = adopt(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
        // libsecret writes the error through a raw pointer, so ownership is taken only once the
        // call has returned. The raw pointer stays usable for the message below until this handle
        // goes out of scope.
        GErrorPtr owned(error);
        // ASSERT_ macros cannot be used in a constructor, so the failure is recorded by hand and
        // the constructor returns with both handles null.
        if (!service_) {
            ADD_FAILURE() << "no Secret Service: " << (error ? error->message : "?");
            return;
        }
        // An error here is dropped and leaves the handle null. items() then reports each item as
        // outside the default collection, and plant() stops at its first check.
        collection_ = adopt(secret_collection_for_alias_sync(
            service_.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr));
    }

    // Plain copies, so an Item outlives the libsecret objects it was read from. The secret and its
    // content type stay empty when the item came back without a loaded secret.
    struct Item {
        std::map<std::string, std::string> attributes;
        std::string secret;
        std::string content_type;
        bool in_default_collection = false;
    };

    // Every item of any collection with the entry's three lookup attributes.
    std::vector<Item> items(const KeyringTarget& target) {
        auto attributes = lookup(target);
        GError* error = nullptr;
        // SECRET_SEARCH_ALL makes duplicates visible; without it the search stops at the first
        // match and the tests' item counts would prove nothing. SECRET_SEARCH_LOAD_SECRETS brings
        // the secrets along, as secret_item_get_secret() below only hands out what is already
        // loaded.
        GObjectListPtr found(secret_service_search_sync(
            service_.get(), nullptr, attributes.get(),
            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
            &error));
        GErrorPtr owned(error);
        // The streamed message is evaluated only when the check fails, so a null error is not
        // dereferenced. ASSERT_ is not possible here because the function returns a value.
        EXPECT_EQ(error, nullptr) << error->message;
        std::vector<Item> out;
        const std::string collection_path =
            collection_ ? g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection_.get())) : "";
        for (GList* l = found.get(); l != nullptr; l = l->next) {
            auto* item = SECRET_ITEM(l->data);
            Item seen;
            Owned<GHashTable, g_hash_table_unref> names(secret_item_get_attributes(item));
            GHashTableIter it;
            gpointer key = nullptr;
            gpointer text = nullptr;
            g_hash_table_iter_init(&it, names.get());
            // The iterator lends pointers into the table, so key and text are copied into strings
            // before the table is released.
            while (g_hash_table_iter_next(&it, &key, &text)) {
                seen.attributes.emplace(static_cast<const char*>(key),
                                        static_cast<const char*>(text));
            }
            Owned<SecretValue, secret_value_unref> value(secret_item_get_secret(item));
            if (value) {
                gsize length = 0;
                const gchar* bytes = secret_value_get(value.get(), &length);
                // The length is passed on because a secret is counted bytes and may hold a zero
                // byte or no valid text at all.
                seen.secret.assign(bytes, length);
                seen.content_type = secret_value_get_content_type(value.get());
            }
            const std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item));
            // An item's object path lies below that of its collection. The added slash keeps a
            // collection ending in "/login" from claiming an item under "/login2/7".
            seen.in_default_collection =
                !collection_path.empty() && path.starts_with(collection_path + "/");
            out.push_back(std::move(seen));
        }
        return out;
    }

    // Adds an item of another client's making, with any bytes as its secret.
    void plant(const KeyringTarget& target, const std::string& bytes) {
        // A failed ASSERT_ leaves only plant(); the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(collection_) << "no default collection";
        Owned<SecretValue, secret_value_unref> value(
            secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain"));
        GError* error = nullptr;
        // SECRET_ITEM_CREATE_NONE adds an item even if one with equal attributes exists, which is
        // how a test gets two matches for one target; the replace flag would overwrite the first.
        // The table returned by lookup() is a temporary that lives until the whole call has
        // finished.
        auto item = adopt(secret_item_create_sync(collection_.get(), nullptr, lookup(target).get(),
                                                  "planted", value.get(), SECRET_ITEM_CREATE_NONE,
                                                  nullptr, &error));
        GErrorPtr owned(error);
        ASSERT_TRUE(item) << error->message;
    }

    // Cleanup is best effort: errors are dropped, and a failed search gives an empty list, so the
    // loop does nothing. Secrets are not loaded, since deleting needs only the item itself.
    void remove_all(const KeyringTarget& target) {
        auto attributes = lookup(target);
        GObjectListPtr found(secret_service_search_sync(service_.get(), nullptr, attributes.get(),
                                                        SECRET_SEARCH_ALL, nullptr, nullptr));
        for (GList* l = found.get(); l != nullptr; l = l->next) {
            secret_item_delete_sync(SECRET_ITEM(l->data), nullptr, nullptr);
        }
    }

private:
    Owned<GHashTable, g_hash_table_unref> lookup(const KeyringTarget& target) {
        // The table frees its keys and values with g_free, so each string put in must be a
        // g_strdup copy; a bare literal would be freed as if it were heap memory.
        Owned<GHashTable, g_hash_table_unref> attributes(
            g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
        g_hash_table_insert(attributes.get(), g_strdup("service"),
                            g_strdup(target.service.c_str()));
        g_hash_table_insert(attributes.get(), g_strdup("username"), g_strdup(target.user.c_str()));
        // The third attribute has to equal what the entry reports as its target(), or the searches
        // here would miss the store's items.
        g_hash_table_insert(attributes.get(), g_strdup("target"), g_strdup("default"));
        return attributes;
    }

    GObjectPtr<SecretService> service_;
    GObjectPtr<SecretCollection> collection_;
};

// GoogleTest builds a new fixture for each test, so each one starts with an unused target.
// TearDown also runs after a failed ASSERT_, so a test that stops halfway still has its items
// removed.
class KeyringEntry : public testing::Test {
protected:
    void TearDown() override { keyring_.remove_all(target_); }

    std::expected<std::string, kelvo::signin::KeyringError> get() {
        // Each read opens a new entry, so the result does not depend on the entry that an earlier
        // step used.
        auto entry = open_entry(target_);
        EXPECT_TRUE(entry) << entry.error();
        return entry->get_password();
    }

    Keyring keyring_;
    KeyringTarget target_ = fresh_target();
};

// These are the coordinates of the real record, so the test only opens the entry and reads its
// target; it does not get, set or delete anything under them.
TEST(KeyringTargetCoordinates, AreTheSharedOnes) {
    const auto target = keyring_target();
    EXPECT_EQ(target.service, "ir.kelvo.desktop.signin");
    EXPECT_EQ(target.user, "shared");
    const auto entry = open_entry(target);
    ASSERT_TRUE(entry) << entry.error();
    EXPECT_EQ(entry->target(), "default");
}

TEST(KeyringTargetCoordinates, OpeningChecksThem) {
    EXPECT_FALSE(open_entry({.service = "", .user = "shared"}));
    EXPECT_FALSE(open_entry({.service = "s", .user = ""}));
    // The explicit length keeps the zero byte and what follows it; built from the bare literal,
    // the string would be just "s" and would be valid. The next case uses 0xFF, a byte that cannot
    // occur in UTF-8.
    EXPECT_FALSE(open_entry({.service = std::string("s\0t", 3), .user = "shared"}));
    EXPECT_FALSE(open_entry({.service = "s\xff", .user = "shared"}));
}

TEST_F(KeyringEntry, StoreReplaceReadAndDelete) {
    auto missing = get();
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().no_entry()) << missing.error().text;

    const std::string first = R"({"v":1,"user_id":"u1","refresh_token":"first-token-0001"})";
    const std::string second = R"({"v":1,"user_id":"u2","refresh_token":"second-token-002"})";
    auto stored = store_record(target_, first);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(get().value_or("<error>"), first);
    stored = store_record(target_, second);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(get().value_or("<error>"), second);

    // Looking through the separate client shows that the second store replaced the item: one that
    // added a second item would give a size of 2 here.
    const auto items = keyring_.items(target_);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].secret == second) << "the item holds another text";
    EXPECT_EQ(items[0].content_type, "text/plain");
    // gnome-keyring itself names the schema of an item stored without one once it has read its
    // file back; that attribute is the keyring's, not the store's.
    auto attributes = items[0].attributes;
    // operator[] inserts an empty value when the attribute is absent, so the empty case must be
    // erased too or the comparison below would see a fourth attribute. Any other schema name stays
    // in the map and fails that comparison.
    if (attributes["xdg:schema"] == "org.freedesktop.Secret.Generic" ||
        attributes["xdg:schema"].empty()) {
        attributes.erase("xdg:schema");
    }
    EXPECT_EQ(attributes, (std::map<std::string, std::string>{
                              {"service", target_.service},
                              {"username", "shared"},
                              {"target", "default"},
                          }));
    EXPECT_TRUE(items[0].in_default_collection);

    auto deleted = delete_record(target_);
    ASSERT_TRUE(deleted) << deleted.error();
    EXPECT_TRUE(keyring_.items(target_).empty());
    missing = get();
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().no_entry()) << missing.error().text;
    // get() reports a missing item as no_entry, while delete_record() counts it as success, so
    // signing out can be repeated.
    deleted = delete_record(target_);
    EXPECT_TRUE(deleted) << "deleting what is not there succeeds: " << deleted.error();
}

// The item exists but its bytes are not text, so the error must differ from no_entry; otherwise a
// caller would take a damaged record for an absent one.
TEST_F(KeyringEntry, ASecretThatIsNotUtf8IsAnError) {
    keyring_.plant(target_, "{\"v\":1,\xff}");
    const auto text = get();
    ASSERT_FALSE(text);
    EXPECT_FALSE(text.error().no_entry());
    EXPECT_FALSE(text.error().text.empty());
}

// With two matches there is no telling which item is meant, so reading, storing and deleting all
// have to fail. The final count shows that the store neither removed an item nor added a third.
TEST_F(KeyringEntry, SeveralMatchingItemsAreAnError) {
    keyring_.plant(target_, "one");
    keyring_.plant(target_, "two");
    const auto text = get();
    ASSERT_FALSE(text);
    EXPECT_FALSE(text.error().no_entry());
    EXPECT_FALSE(store_record(target_, "three"));
    EXPECT_FALSE(delete_record(target_));
    EXPECT_EQ(keyring_.items(target_).size(), 2u) << "neither item was touched";
}

// Runs the probe against a bus address and returns its lines.
std::vector<std::string> probe(const std::string& bus_address,
                               const std::filesystem::path& output) {
    // The calls run in a child process because the bus is chosen through the environment, and GLib
    // shares one session bus connection within a process.
    auto child = harness::ChildProcess::spawn({
        .executable = KELVO_KEYRING_PROBE,
        .args = {fresh_target().service},
        .env = {{"DBUS_SESSION_BUS_ADDRESS", bus_address}},
        .output_dir = output,
    });
    EXPECT_TRUE(child) << child.error();
    if (!child) {
        return {};
    }
    const auto status = child->wait(std::chrono::seconds(60));
    EXPECT_TRUE(status) << "the keyring calls hung without a Secret Service";
    if (!status) {
        return {};
    }
    // The probe exits with 0 even when operations fail, and with 1 only if opening fails, so a bad
    // status here means that it could not run through its list.
    EXPECT_TRUE(status->ok()) << status->describe() << ": " << child->stderr_text();
    std::vector<std::string> lines;
    std::istringstream in(child->stdout_text());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The six lines are open, get, set, delete, store_record and delete_record, in the probe's order.
// The size is asserted first because the lines are then indexed. "get: no-entry" fails the check
// as well: an unreachable keyring must not look like an empty one.
void expect_every_operation_fails(const std::vector<std::string>& lines) {
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "open: ok") << "opening contacts nothing";
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(": failure: "), std::string::npos) << lines[i];
        // An error with an empty text prints as "get: failure: " and nothing more, which passes
        // the check above but ends with the marker.
        EXPECT_FALSE(lines[i].ends_with(": failure: ")) << "an error without a text";
    }
}

TEST(KeyringWithoutService, ABusWithNoSecretServiceGivesErrors) {
    const auto scratch = scratch_dir();
    // A session bus of its own with no keyring on it; it activates nothing by itself.
    auto bus = harness::SessionBus::start(harness::SessionBus::Keyring::none);
    ASSERT_TRUE(bus) << bus.error();
    const std::string address = bus->address();

    std::filesystem::create_directory(scratch.path() / "probe");
    expect_every_operation_fails(probe(address, scratch.path() / "probe"));
}

TEST(KeyringWithoutService, NoBusGivesErrors) {
    const auto scratch = scratch_dir();
    // The path lies in this test's own scratch directory, where nothing listens, so connecting to
    // the bus itself fails, before any service is looked up.
    const auto address = "unix:path=" + (scratch.path() / "no-bus-here").string();
    expect_every_operation_fails(probe(address, scratch.path()));
}

} // namespace

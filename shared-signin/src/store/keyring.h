// The shared record's entry in the user's keyring (the desktop Secret Service on the session
// bus): an item of the default collection found by service, username and target = "default",
// whose secret is the record's JSON text.
#pragma once

#include <expected>
#include <string>

namespace kelvo::signin {

struct KeyringTarget {
    std::string service;
    std::string user;
};

// The coordinates every application that shares the sign-in uses: "ir.kelvo.desktop.signin",
// "shared". Not configurable.
KeyringTarget keyring_target();

// A keyring failure. Only "no matching entry" is told apart; everything else (no session bus, no
// Secret Service, a locked collection, a secret that is not UTF-8, several matching items) is
// carried as its display text.
struct KeyringError {
    enum class Kind { NoEntry, Failure };
    Kind kind;
    std::string text;

    bool no_entry() const { return kind == Kind::NoEntry; }
};

// A handle on the entry for (service, user) with the default target. Making one contacts
// nothing; each operation talks to the Secret Service anew and blocks the calling thread.
class KeyringEntry {
public:
    const std::string& service() const { return service_; }
    const std::string& user() const { return user_; }
    const std::string& target() const { return target_; }

    // The item's secret as UTF-8 text.
    std::expected<std::string, KeyringError> get_password() const;
    // Stores text as the item's secret, creating the item or replacing the existing one's secret.
    std::expected<void, KeyringError> set_password(const std::string& text) const;
    // Removes the item.
    std::expected<void, KeyringError> delete_credential() const;

private:
    friend std::expected<KeyringEntry, std::string> open_entry(const KeyringTarget& target);
    KeyringEntry(std::string service, std::string user);

    std::string service_;
    std::string user_;
    std::string target_ = "default";
};

// Checks the coordinates (not empty, UTF-8, no NUL) and returns the entry's handle.
std::expected<KeyringEntry, std::string> open_entry(const KeyringTarget& target);

// Opens the entry and sets its secret to the record's JSON text.
std::expected<void, std::string> store_record(const KeyringTarget& target, const std::string& json);

// Opens the entry and removes it; an entry that does not exist counts as removed.
std::expected<void, std::string> delete_record(const KeyringTarget& target);

} // namespace kelvo::signin

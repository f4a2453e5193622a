// One command call from a page: its name, who made it, its arguments and its one-shot answer.
#pragma once

#include <atomic>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/window.h"

namespace framework {

class App;

// The answer to one call. It is sent at most once; a call dropped without an answer is rejected
// when its last reference goes, so no page promise is left pending.
class ReplyChannel {
public:
    virtual ~ReplyChannel() = default;
    // Both return false when the call was answered already.
    bool resolve(nlohmann::json value);
    bool reject(std::string message);

protected:
    // Called once, on any thread; the implementation moves the answer to the page.
    virtual void deliver(bool ok, std::string payload) = 0;

private:
    std::atomic<bool> done_{false};
};

using Payload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// Reads one JSON value as T; a mismatch fails with the reader's description of it. A number
// read as an integer type must be a whole number the type can hold (no wrapping of -1, no
// rounding of 1.9, no out-of-range cast of 1e30), and one read as a float must fit.
template <class T> std::expected<T, std::string> read_json(const nlohmann::json& v) {
    if constexpr (std::integral<T> && !std::same_as<T, bool>) {
        if (v.is_number()) {
            bool fits = false;
            if (v.is_number_unsigned())
                fits = std::in_range<T>(v.get<std::uint64_t>());
            else if (v.is_number_integer())
                fits = std::in_range<T>(v.get<std::int64_t>());
            else {
                // [min, 2^digits): both bounds are exact in a double.
                const double d = v.get<double>();
                const double top = std::ldexp(1.0, std::numeric_limits<T>::digits);
                const double bottom = std::is_signed_v<T> ? -top : 0.0;
                fits = std::isfinite(d) && std::trunc(d) == d && d >= bottom && d < top;
                if (fits)
                    return static_cast<T>(d);
            }
            if (fits)
                return v.get<T>();
            return std::unexpected(
                "type must be an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                " to " + std::to_string(std::numeric_limits<T>::max()) + ", but is " + v.dump());
        }
    } else if constexpr (std::floating_point<T>) {
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::isfinite(d) &&
                std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return std::unexpected("type must be a number within the range of a " +
                                       std::to_string(sizeof(T) * 8) + "-bit float, but is " +
                                       v.dump());
        }
    }
    try {
        return v.get<T>();
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

class Invoke {
public:
    Invoke(std::string command, std::optional<Window> caller, std::string page_url, Payload args,
           std::shared_ptr<ReplyChannel> reply, App* app);

    const std::string& command() const { return command_; }
    const Payload& args() const { return args_; }
    App& app() const { return *app_; }

    // The calling window; fails when the calling web view is not the single web view of a window.
    std::expected<Window, std::string> window() const;
    // The caller's web view label, if any.
    std::optional<std::string> label() const;
    // The address of the document that made the call, as the engine knows it. Unlike the web
    // view's current address it cannot have moved on to a page that is still loading.
    const std::string& page_url() const { return page_url_; }

    // Argument decoding. Required keys fail when absent or null; optional keys give nullopt for
    // absent and null. Unknown keys are ignored.
    template <class T> std::expected<T, std::string> require(std::string_view key) const;
    template <class T>
    std::expected<std::optional<T>, std::string> optional(std::string_view key) const;

    void resolve(nlohmann::json value) const { reply_->resolve(std::move(value)); }
    void reject(std::string message) const { reply_->reject(std::move(message)); }

private:
    // Finds the key's value; errors carry the framework's argument texts.
    std::expected<const nlohmann::json*, std::string> lookup(std::string_view key) const;
    std::string wrap(std::string_view key, std::string_view why) const;

    std::string command_;
    std::optional<Window> caller_;
    std::string page_url_;
    Payload args_;
    std::shared_ptr<ReplyChannel> reply_;
    App* app_;
};

template <class T> std::expected<T, std::string> Invoke::require(std::string_view key) const {
    auto found = lookup(key);
    if (!found)
        return std::unexpected(found.error());
    const nlohmann::json* v = *found;
    if (!v || v->is_null())
        return std::unexpected(
            wrap(key, "command " + command_ + " missing required key " + std::string(key)));
    auto value = read_json<T>(*v);
    if (!value)
        return std::unexpected(wrap(key, value.error()));
    return std::move(*value);
}

template <class T>
std::expected<std::optional<T>, std::string> Invoke::optional(std::string_view key) const {
    auto found = lookup(key);
    if (!found)
        return std::unexpected(found.error());
    const nlohmann::json* v = *found;
    if (!v || v->is_null())
        return std::optional<T>{};
    auto value = read_json<T>(*v);
    if (!value)
        return std::unexpected(wrap(key, value.error()));
    return std::optional<T>(std::move(*value));
}

} // namespace framework

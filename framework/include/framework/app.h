// The application layer: a builder that takes the application's context, a command handler and a
// set-up hook, then owns the GTK event loop, the windows, the managed state and the worker pools.
#pragma once

#include <any>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/grants.h"
#include "framework/invoke.h"
#include "framework/shell_config.h"
#include "framework/thread_pool.h"
#include "framework/window.h"

namespace framework {

// The application's own pages, served from our URI scheme.
class AssetProvider {
public:
    virtual ~AssetProvider() = default;
    // The decoded bytes for a key such as "/index.html", or nothing.
    virtual std::optional<std::string> get(std::string_view key) const = 0;
};

struct Image {
    std::span<const unsigned char> rgba; // straight RGBA, rows top to bottom
    int width = 0;
    int height = 0;
};

// The permissions the grants were resolved from, kept beside them for inspection.
struct CommandAuthority {
    std::span<const RawManifest> manifests;
    CompiledGrants grants;
};

struct Context {
    ShellConfig config;
    std::unique_ptr<AssetProvider> assets;
    std::optional<Image> window_icon;
    std::vector<std::string_view> page_api_scripts;
    // Every command call is checked against it before any handler runs; without one, every
    // call is admitted (only programs that serve nothing but their own pages go without).
    std::optional<CommandAuthority> authority;
    // PEM file of one more certificate authority to trust; empty trusts the system's only.
    std::string extra_ca_file;
};

inline constexpr std::string_view framework_version = "0.1.0";

// The URI scheme that serves the application's own pages.
inline constexpr std::string_view app_scheme = "shellapp";
std::string app_page_url(std::string_view path);

class App;
using InvokeHandler = std::function<bool(Invoke&&)>;
using SetupHook = std::function<std::expected<void, std::string>(App&)>;

class Builder {
public:
    Builder& invoke_handler(InvokeHandler h);
    Builder& setup(SetupHook hook);
    // Builds the application and runs the event loop until the application exits. Returns the
    // exit status, or the build error (the set-up hook's, for instance).
    std::expected<int, std::string> run(Context context);

private:
    InvokeHandler handler_;
    SetupHook setup_;
};

struct AppImpl;

class App {
public:
    explicit App(AppImpl& impl) : impl_(impl) {}

    const Context& context() const;

    // Managed state: one value per type, registered once; later registrations keep the first.
    template <class T> bool manage(std::shared_ptr<T> value) {
        return manage_any(typeid(T), std::move(value));
    }
    template <class T> std::shared_ptr<T> state() const {
        return std::static_pointer_cast<T>(state_any(typeid(T)));
    }

    std::expected<Window, std::string> create_window(WindowConfig config);
    std::optional<Window> window(std::string_view label) const;
    std::vector<Window> windows() const;

    // Worker pools: tasks for asynchronous commands, blocking workers for network and keyring.
    bool spawn(std::function<void()> task);
    bool spawn_blocking(std::function<void()> task);

    // Sends an event to every page and in-process listener.
    void emit(std::string_view event, const nlohmann::json& payload);
    // The same with a payload already written as JSON text, which pages receive exactly as
    // written (key order included); listeners get it parsed.
    void emit_json_text(std::string_view event, std::string payload_json);
    using Listener = std::function<void(const nlohmann::json&)>;
    std::uint64_t listen(std::string event, Listener listener);
    void unlisten(std::uint64_t id);

    // Ends the event loop with this status; safe from any thread. False when the loop no longer
    // takes requests (it has ended, or is ending).
    bool exit(int status);

    AppImpl& impl() const { return impl_; }

private:
    void notify_listeners(std::string_view event, const nlohmann::json& payload);
    void deliver_to_pages(std::string_view event, const std::string& payload_json);
    bool manage_any(std::type_index type, std::shared_ptr<void> value);
    std::shared_ptr<void> state_any(std::type_index type) const;
    AppImpl& impl_;
};

} // namespace framework

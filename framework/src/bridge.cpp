// Native side of the command bridge: takes a call from the isolated-world forwarder, attributes it
// to the calling window and the document's real address, checks it against the application's
// authority, and hands it to the framework's own commands or the application's handler.
#include <glib.h>

#include "app_impl.h"
#include "framework/main_thread.h"
#include "framework_commands.h"
#include "framework_scripts.h"

namespace framework {
namespace {

// Answers through WebKit's reply object; the page API reads {"ok":…} JSON text.
class ScriptReply final : public ReplyChannel {
public:
    // Takes its own references to the reply and the context, because an answer may come long after
    // the signal handler has returned.
    ScriptReply(WebKitScriptMessageReply* reply, JSCContext* ctx)
        : reply_(webkit_script_message_reply_ref(reply)),
          ctx_(static_cast<JSCContext*>(g_object_ref(ctx))) {}
    // Every call is answered exactly once, so the references are handed on by deliver(): an
    // unanswered call is rejected here and that answer releases them.
    ~ScriptReply() override { reject("the command ended without an answer"); }

protected:
    // Reached through resolve() or reject(), which let a single call through. The text is built on
    // the answering thread; the JavaScript objects are touched on the main thread.
    void deliver(bool ok, std::string payload) override {
        // `payload` is JSON text already when ok, a message otherwise.
        std::string text = ok ? "{\"ok\":true,\"value\":" + payload + "}"
                              : "{\"ok\":false,\"error\":" +
                                    nlohmann::json(payload).dump(
                                        -1, ' ', false, nlohmann::json::error_handler_t::replace) +
                                    "}";
        // Ownership of both references passes to the closure, which releases them after answering.
        // The members are cleared so that this object no longer refers to them.
        auto* reply = reply_;
        auto* ctx = ctx_;
        reply_ = nullptr;
        ctx_ = nullptr;
        run_on_main_async([reply, ctx, text = std::move(text)] {
            JSCValue* value = jsc_value_new_string(ctx, text.c_str());
            webkit_script_message_reply_return_value(reply, value);
            g_object_unref(value);
            webkit_script_message_reply_unref(reply);
            g_object_unref(ctx);
        });
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* ctx_;
};

// Turns base64 text into bytes, for example "AQI=" into 1 and 2. GLib allocates the buffer, so it
// is copied into the vector and freed with g_free.
std::vector<std::uint8_t> decode_base64(const std::string& text) {
    gsize len = 0;
    guchar* raw = g_base64_decode(text.c_str(), &len);
    std::vector<std::uint8_t> out(raw, raw + len);
    g_free(raw);
    return out;
}

// JSON nested deeper than this is refused unread: copying or printing a parsed value recurses
// once per level, and a page could otherwise exhaust the main thread's stack.
constexpr int max_json_depth = 128;

// Counts open brackets outside strings without parsing. With a limit of 2, "[[1]]" passes and
// "[[[" fails at its third bracket. Syntax is not checked: mismatched brackets may pass here and
// are left to the parser.
bool nesting_within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that the quote in \" does not end the string and
            // make later brackets count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The "://" must follow the scheme directly, so a longer scheme that merely begins with the same
// letters does not match.
bool is_local_page(std::string_view url) {
    return url.starts_with(app_scheme) && url.substr(app_scheme.size()).starts_with("://");
}

} // namespace

bool admits(const AppImpl& app, std::string_view key, std::string_view window_label,
            std::string_view page_url) {
    // With no authority configured there are no grants to consult, and every command is admitted.
    if (!app.context.authority)
        return true;
    const auto& grants = app.context.authority->grants;
    if (is_local_page(page_url))
        return check(grants, key, window_label, PageOrigin::local());
    // An address that cannot be parsed has no origin to match against the grants, so it is
    // refused.
    auto url = weburl::parse(page_url);
    return url && check(grants, key, window_label, PageOrigin::remote(*url));
}

namespace {

// Handles one call in a fixed order: depth, shape, payload, permission, then routing. Each refusal
// answers through `reply`, so the page gets an error text.
void dispatch(AppImpl& app, const std::shared_ptr<WindowState>& state, const std::string& call_text,
              const std::string& page_url, std::shared_ptr<ReplyChannel> reply) {
    if (!nesting_within(call_text, max_json_depth)) {
        reply->reject("malformed command call");
        return;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object()
    // test below.
    auto call = nlohmann::json::parse(call_text, nullptr, false);
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
        reply->reject("malformed command call");
        return;
    }
    std::string cmd = call["cmd"].get<std::string>();
    Payload payload = nlohmann::json::object();
    // A string in "bytes" wins over "args". If "bytes" is of another type, "args" is used, and
    // with neither the payload stays an empty object.
    if (call.contains("bytes") && call["bytes"].is_string()) {
        payload = decode_base64(call["bytes"].get<std::string>());
    } else if (call.contains("args")) {
        payload = std::move(call["args"]);
    }

    // Checked before the Invoke exists, so neither the framework's commands nor the application's
    // handler sees a refused call.
    if (!admits(app, cmd, state->label, page_url)) {
        reply->reject("Command " + cmd + " not allowed by ACL");
        return;
    }

    Invoke invoke(cmd, Window(state), page_url, std::move(payload), reply, &app.handle);
    // The prefix is reserved: such commands do not reach the application's handler, even when the
    // framework does not know them.
    if (cmd.starts_with("plugin:")) {
        run_framework_command(app, state, std::move(invoke));
        return;
    }
    // False, or no handler at all, means nobody took the command. If the handler had already
    // answered, the reject() below does nothing.
    bool handled = app.handler && app.handler(std::move(invoke));
    if (!handled)
        reply->reject("Command " + cmd + " not found");
}

// Runs for each message from the forwarder. Returning TRUE tells WebKit that the message is
// handled, even though the answer may follow later.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
    auto* holder = static_cast<std::weak_ptr<WindowState>*>(data);
    // The lock holds the state for the length of this call; it is null once the last owner has let
    // go.
    auto state = holder->lock();
    auto channel = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
    if (!state || !state->app) {
        channel->reject("the calling window is closed");
        return TRUE;
    }
    // The forwarder sends {call: JSON text, url: the document's address}.
    auto text_of = [value](const char* name) -> std::optional<std::string> {
        // The type is tested first because converting a missing property would give the text
        // "undefined" instead of a failure.
        if (!jsc_value_is_object(value))
            return std::nullopt;
        auto field = adopt(jsc_value_object_get_property(value, name));
        if (!field || !jsc_value_is_string(field.get()))
            return std::nullopt;
        GCharPtr text(jsc_value_to_string(field.get()));
        return std::string(text.get());
    };
    auto call = text_of("call");
    auto url = text_of("url");
    if (!call || !url) {
        channel->reject("malformed command call");
        return TRUE;
    }
    dispatch(*state->app, state, *call, *url, std::move(channel));
    return TRUE;
}

} // namespace

void attach_bridge(AppImpl&, const std::shared_ptr<WindowState>& state,
                   WebKitUserContentManager* ucm) {
    // Registered in the same isolated world as the forwarder script, so the page's own scripts do
    // not see this handler.
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, bridge_handler,
                                                                           bridge_world);
    std::string signal = std::string("script-message-with-reply-received::") + bridge_handler;
    // The signal data is a weak pointer on the heap, so the connection does not prolong the window
    // state's life. GLib calls the deleter when the connection goes away.
    g_signal_connect_data(
        ucm, signal.c_str(), G_CALLBACK(on_message), new std::weak_ptr<WindowState>(state),
        [](gpointer p, GClosure*) { delete static_cast<std::weak_ptr<WindowState>*>(p); },
        GConnectFlags(0));
    // Injected into the top frame alone, so subframes get no forwarder, and at document start,
    // ahead of the page's own scripts.
    WebKitUserScript* script = webkit_user_script_new_for_world(
        std::string(forwarder_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    // The content manager keeps its own reference to the script.
    webkit_user_script_unref(script);
}

// Must run on the main thread, since it reads the view and the set of listened events. A destroyed
// window or an event the page did not ask for is skipped silently.
void deliver_event(WindowState& state, std::string_view event, std::string_view payload_json) {
    if (!state.webview || !state.listened_events.contains(std::string(event)))
        return;
    // The event name is encoded here, but the payload must already be valid JSON. Event "tick"
    // with payload 3 gives {"event":"tick","payload":3}.
    std::string text =
        "{\"event\":" +
        nlohmann::json(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
        ",\"payload\":" + std::string(payload_json) + "}";
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
    // The key "detail" is the name under which the script below sees the text.
    g_variant_builder_add(&args, "{sv}", "detail", g_variant_new_string(text.c_str()));
    // The payload travels as an argument value, never as script text.
    webkit_web_view_call_async_javascript_function(
        state.webview,
        "window.dispatchEvent(new CustomEvent('__webshell_event', { detail: detail }));", -1,
        g_variant_builder_end(&args), bridge_world, nullptr, nullptr, nullptr, nullptr);
}

// ---- Invoke and ReplyChannel ----

bool ReplyChannel::resolve(nlohmann::json value) {
    // The exchange lets the first answer win; later ones return false and send nothing.
    if (done_.exchange(true))
        return false;
    // Invalid UTF-8 is replaced, because the default dump would throw after the call was already
    // marked as answered.
    deliver(true, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return true;
}

bool ReplyChannel::reject(std::string message) {
    if (done_.exchange(true))
        return false;
    deliver(false, std::move(message));
    return true;
}

Invoke::Invoke(std::string command, std::optional<Window> caller, std::string page_url,
               Payload args, std::shared_ptr<ReplyChannel> reply, App* app)
    : command_(std::move(command)), caller_(std::move(caller)), page_url_(std::move(page_url)),
      args_(std::move(args)), reply_(std::move(reply)), app_(app) {}

std::expected<Window, std::string> Invoke::window() const {
    if (!caller_)
        return std::unexpected(
            std::string("the calling web view is not the single web view of a window"));
    return *caller_;
}

std::optional<std::string> Invoke::label() const {
    if (!caller_)
        return std::nullopt;
    return caller_->label();
}

// For key "path" of command "open" the text begins: invalid args `path` for command `open`.
std::string Invoke::wrap(std::string_view key, std::string_view why) const {
    return "invalid args `" + std::string(key) + "` for command `" + command_ +
           "`: " + std::string(why);
}

// Has three outcomes: an error for a bytes payload, a null pointer when the key is absent or the
// arguments are not an object, and otherwise a pointer to the value. A key set to JSON null gives
// a non-null pointer. The pointer refers into args_, so it must not outlive this Invoke.
std::expected<const nlohmann::json*, std::string> Invoke::lookup(std::string_view key) const {
    if (std::holds_alternative<std::vector<std::uint8_t>>(args_))
        return std::unexpected(wrap(key, "command " + command_ + " expected a value for key " +
                                             std::string(key) +
                                             " but the IPC call used a bytes payload"));
    const auto& obj = std::get<nlohmann::json>(args_);
    if (!obj.is_object())
        return static_cast<const nlohmann::json*>(nullptr);
    auto it = obj.find(key);
    if (it == obj.end())
        return static_cast<const nlohmann::json*>(nullptr);
    return &*it;
}

} // namespace framework

// The engine's side of the command bridge: the isolated-world forwarder and its message handler,
// and answers through the engine's reply object. What a call means is the protocol's and the
// router's business.
#include "app_impl.h"
#include "call_message.h"
#include "call_protocol.h"
#include "call_routing.h"
#include "framework/main_thread.h"
#include "framework_scripts.h"

namespace framework {
namespace {

// Answers through WebKit's reply object with the protocol's reply text.
class ScriptReply final : public ReplyChannel {
public:
    ScriptReply(WebKitScriptMessageReply* reply, JSCContext* ctx)
        : reply_(webkit_script_message_reply_ref(reply)),
          ctx_(static_cast<JSCContext*>(g_object_ref(ctx))) {}
    // Every call is answered exactly once, so the references are handed on by deliver(): an
    // unanswered call is rejected here and that answer releases them.
    ~ScriptReply() override { reject("the command ended without an answer"); }

protected:
    void deliver(bool ok, std::string payload) override {
        // `payload` is JSON text already when ok, a message otherwise.
        std::string text = ok ? success_reply(payload) : failure_reply(payload);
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

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
    auto* holder = static_cast<std::weak_ptr<WindowState>*>(data);
    auto state = holder->lock();
    auto channel = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
    if (!state || !state->app) {
        channel->reject("the calling window is closed");
        return TRUE;
    }
    auto message = read_call_message(value);
    if (!message) {
        channel->reject(std::string(malformed_call));
        return TRUE;
    }
    auto call = parse_call(message->call);
    if (!call) {
        channel->reject(std::move(call.error()));
        return TRUE;
    }
    route_call(*state->app, state, std::move(*call), std::string(message->url), std::move(channel));
    return TRUE;
}

} // namespace

void attach_bridge(AppImpl&, const std::shared_ptr<WindowState>& state,
                   WebKitUserContentManager* ucm) {
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, bridge_handler,
                                                                           bridge_world);
    std::string signal = std::string("script-message-with-reply-received::") + bridge_handler;
    g_signal_connect_data(
        ucm, signal.c_str(), G_CALLBACK(on_message), new std::weak_ptr<WindowState>(state),
        [](gpointer p, GClosure*) { delete static_cast<std::weak_ptr<WindowState>*>(p); },
        GConnectFlags(0));
    WebKitUserScript* script = webkit_user_script_new_for_world(
        std::string(forwarder_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
}

} // namespace framework

#include "framework/invoke.h"

#include "call_protocol.h"

namespace framework {

bool ReplyChannel::resolve(nlohmann::json value) {
    if (done_.exchange(true))
        return false;
    deliver(true, json_text(value));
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

std::string Invoke::wrap(std::string_view key, std::string_view why) const {
    return "invalid args `" + std::string(key) + "` for command `" + command_ +
           "`: " + std::string(why);
}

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

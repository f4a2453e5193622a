// Where an admitted call goes: the grants decide whether it runs at all, then the framework's
// own commands take "plugin:" names and the application's handler the rest.
#pragma once

#include "app_impl.h"
#include "call_protocol.h"

namespace framework {

void route_call(AppImpl& app, const std::shared_ptr<WindowState>& caller, Call call,
                std::string page_url, std::shared_ptr<ReplyChannel> reply);

} // namespace framework

// What the isolated-world forwarder posts for one call: {call: the call's JSON text, url: the
// document's address}, read out of the engine's value.
#pragma once

#include <optional>
#include <string>

typedef struct _JSCValue JSCValue;

namespace framework {

struct CallMessage {
    std::string call;
    std::string url;
};

// Both fields as the whole of their text (a NUL inside does not cut it short); nothing when
// the value is not such an object or the engine cannot give a field's text.
std::optional<CallMessage> read_call_message(JSCValue* value);

} // namespace framework

// What the isolated-world forwarder posts for one call: one string, the document's address, a
// line feed, then the call's JSON text. A serialised address never holds a line feed, so the
// first one ends it. One string costs the engine less to carry and to read than an object.
#pragma once

#include <glib.h>
#include <memory>
#include <optional>
#include <string_view>

typedef struct _JSCValue JSCValue;

namespace framework {

struct GBytesUnref {
    void operator()(GBytes* b) const {
        if (b)
            g_bytes_unref(b);
    }
};

// The message's text, held once: `call` and `url` point into it, so a large call is not copied
// on its way to the reader.
struct CallMessage {
    std::unique_ptr<GBytes, GBytesUnref> text;
    std::string_view call;
    std::string_view url;
};

// Both parts as the whole of their text (a NUL inside does not cut it short); nothing when the
// value is not such a string or the engine cannot give its text.
std::optional<CallMessage> read_call_message(JSCValue* value);

} // namespace framework

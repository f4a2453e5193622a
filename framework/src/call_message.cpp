#include "call_message.h"

#include <jsc/jsc.h>

#include "glib_handles/handles.h"

namespace framework {
namespace {

struct GBytesUnref {
    void operator()(GBytes* b) const {
        if (b)
            g_bytes_unref(b);
    }
};

std::optional<std::string> text_field(JSCValue* object, const char* name) {
    auto field = glib_handles::adopt(jsc_value_object_get_property(object, name));
    if (!field || !jsc_value_is_string(field.get()))
        return std::nullopt;
    // May be null: another engine version, or an exception while converting.
    std::unique_ptr<GBytes, GBytesUnref> bytes(jsc_value_to_string_as_bytes(field.get()));
    if (!bytes)
        return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data ? data : "", data ? size : 0);
}

} // namespace

std::optional<CallMessage> read_call_message(JSCValue* value) {
    if (!value || !jsc_value_is_object(value))
        return std::nullopt;
    auto call = text_field(value, "call");
    auto url = text_field(value, "url");
    if (!call || !url)
        return std::nullopt;
    return CallMessage{std::move(*call), std::move(*url)};
}

} // namespace framework

// Owning handles for GLib-family objects, so no path forgets an unref.
#pragma once

#include <glib-object.h>
#include <memory>

namespace glib_handles {

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a reference the caller owns already (a "transfer full" return value).
template <class T> GObjectPtr<T> adopt(T* p) {
    return GObjectPtr<T>(p);
}
// Adds a reference of our own to a borrowed pointer.
template <class T> GObjectPtr<T> retain(T* p) {
    return GObjectPtr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
    void operator()(GError* e) const {
        if (e)
            g_error_free(e);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// For boxed and plain C types with a free function of their own (GHashTable, SecretValue, ...):
// Owned<GHashTable, g_hash_table_unref>.
template <auto Free> struct FreeWith {
    template <class T> void operator()(T* p) const {
        if (p)
            Free(p);
    }
};
template <class T, auto Free> using Owned = std::unique_ptr<T, FreeWith<Free>>;

// A GList that owns a reference to each of its GObject elements.
struct GObjectListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using GObjectListPtr = std::unique_ptr<GList, GObjectListFree>;

} // namespace glib_handles

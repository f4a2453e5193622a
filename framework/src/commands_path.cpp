// The framework's path commands: the usual directories and plain path arithmetic.
#include <filesystem>
#include <glib.h>

#include "framework_commands.h"

namespace framework {
namespace {

namespace fs = std::filesystem;
using Result = std::expected<nlohmann::json, std::string>;

// Gives nullopt both for a name not listed here and for a user directory that has no configured
// location, so the caller reports the two alike. GLib owns the strings it returns, hence the
// copies.
std::optional<std::string> directory(std::string_view name) {
    auto special = [](GUserDirectory d) -> std::optional<std::string> {
        const char* p = g_get_user_special_dir(d);
        if (!p)
            return std::nullopt;
        return std::string(p);
    };
    if (name == "Home")
        return std::string(g_get_home_dir());
    if (name == "Data" || name == "LocalData")
        return std::string(g_get_user_data_dir());
    if (name == "Config")
        return std::string(g_get_user_config_dir());
    if (name == "Cache")
        return std::string(g_get_user_cache_dir());
    if (name == "Runtime")
        return std::string(g_get_user_runtime_dir());
    if (name == "Temp")
        return std::string(g_get_tmp_dir());
    if (name == "Desktop")
        return special(G_USER_DIRECTORY_DESKTOP);
    if (name == "Document")
        return special(G_USER_DIRECTORY_DOCUMENTS);
    if (name == "Download")
        return special(G_USER_DIRECTORY_DOWNLOAD);
    if (name == "Music" || name == "Audio")
        return special(G_USER_DIRECTORY_MUSIC);
    if (name == "Picture")
        return special(G_USER_DIRECTORY_PICTURES);
    if (name == "Public")
        return special(G_USER_DIRECTORY_PUBLIC_SHARE);
    if (name == "Template")
        return special(G_USER_DIRECTORY_TEMPLATES);
    if (name == "Video")
        return special(G_USER_DIRECTORY_VIDEOS);
    return std::nullopt;
}

// Works on the text alone: the disk is not read and symbolic links are not followed. The library
// keeps a trailing slash, which is dropped here, so "/a/b/../c/" becomes "/a/c"; the size test
// leaves the root "/" whole. An empty path becomes ".".
std::string lexically_normal(const std::string& p) {
    std::string out = fs::path(p).lexically_normal().string();
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out.empty() ? "." : out;
}

// Runs f only once the "path" argument has been read; otherwise the argument's error becomes the
// command's answer.
template <class F> Result with_path(const Invoke& call, F f) {
    auto path = call.require<std::string>("path");
    if (!path)
        return std::unexpected(path.error());
    return f(*path);
}

template <class F> Result with_paths(const Invoke& call, F f) {
    auto paths = call.require<std::vector<std::string>>("paths");
    if (!paths)
        return std::unexpected(paths.error());
    return f(*paths);
}

} // namespace

Result path_command(std::string_view name, const Invoke& call) {
    if (name == "resolve_directory") {
        auto dir = call.require<std::string>("directory");
        if (!dir)
            return std::unexpected(dir.error());
        // Two layers: the outer one fails on a bad argument, the inner one is empty when the
        // argument was not given.
        auto rel = call.optional<std::string>("path");
        if (!rel)
            return std::unexpected(rel.error());
        auto base = directory(*dir);
        if (!base)
            return std::unexpected("unknown directory " + *dir);
        // Without a relative part the directory is returned as GLib gave it, not normalized.
        if (!*rel || (*rel)->empty())
            return *base;
        return lexically_normal((fs::path(*base) / **rel).string());
    }
    if (name == "resolve")
        return with_paths(call, [](const std::vector<std::string>& paths) -> Result {
            // The overload taking an error code does not throw; if the working directory cannot be
            // read, out starts empty and the result is built from the given paths alone.
            std::error_code ec;
            fs::path out = fs::current_path(ec);
            // Appending an absolute path replaces what was gathered so far, so "a", "/b", "c" ends
            // as "/b/c".
            for (auto& p : paths)
                out /= p;
            return lexically_normal(out.string());
        });
    if (name == "join")
        return with_paths(call, [](const std::vector<std::string>& paths) -> Result {
            // Starts empty rather than at the working directory, so relative parts give a relative
            // result and an empty list gives ".".
            fs::path out;
            for (auto& p : paths)
                out /= p;
            return lexically_normal(out.string());
        });
    if (name == "normalize")
        return with_path(call, [](const std::string& p) -> Result { return lexically_normal(p); });
    if (name == "dirname")
        return with_path(call, [](const std::string& p) -> Result {
            // "/a/b" gives "/a" and "/a/b/" gives "/a/b", since a trailing slash counts as an
            // empty last element. A bare name such as "a" has no parent and is an error, while "/"
            // is its own parent.
            auto parent = fs::path(p).parent_path().string();
            if (parent.empty())
                return std::unexpected(std::string("path has no parent"));
            return parent;
        });
    if (name == "extname")
        return with_path(call, [](const std::string& p) -> Result {
            // The extension comes with its dot, which substr(1) removes: "x.tar.gz" gives "gz". A
            // name whose only dot is the leading one, such as ".profile", has no extension and is
            // an error; "a." has an empty one and succeeds.
            auto ext = fs::path(p).extension().string();
            if (ext.empty())
                return std::unexpected(std::string("path has no extension"));
            return ext.substr(1);
        });
    if (name == "basename") {
        auto ext = call.optional<std::string>("ext");
        if (!ext)
            return std::unexpected(ext.error());
        return with_path(call, [&](const std::string& p) -> Result {
            // A path ending in a slash has an empty filename, so the name is taken from its parent
            // path: "/a/b/" gives "b". For "/" both are empty and the answer is an empty string.
            std::string base = fs::path(p).filename().string();
            if (base.empty())
                base = fs::path(p).parent_path().filename().string();
            // The suffix goes only if something remains: with ".txt", "a.txt" becomes "a" but a
            // file named ".txt" keeps its name.
            if (*ext && base.size() > (*ext)->size() && base.ends_with(**ext))
                base.resize(base.size() - (*ext)->size());
            return base;
        });
    }
    if (name == "is_absolute")
        return with_path(call,
                         [](const std::string& p) -> Result { return fs::path(p).is_absolute(); });
    return std::unexpected("Command plugin:path|" + std::string(name) + " not found");
}

} // namespace framework

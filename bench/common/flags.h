// The benchmarks' command lines: "--name value" pairs, each into the option it names.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace bench {

struct Flag {
    std::string_view name;
    std::variant<int*, std::string*> target;
};

// False for an unknown name or a name without its value; the targets keep their defaults for
// names not given.
inline bool parse_flags(int argc, char** argv, std::initializer_list<Flag> flags) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        const Flag* found = nullptr;
        for (const Flag& flag : flags)
            if (flag.name == name)
                found = &flag;
        if (!found)
            return false;
        if (auto* number = std::get_if<int*>(&found->target))
            **number = std::atoi(value);
        else
            *std::get<std::string*>(found->target) = value;
    }
    return true;
}

} // namespace bench

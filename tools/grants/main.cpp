// The grant generator: resolves a capability through the permission manifests and writes the
// manifests and the resulting grant table as C++ literals. Any fault in the input ends the run
// with a message on standard error and a non-zero status, which fails the build.
//
//   kelvo_grants_gen --capability FILE --manifest FILE... [--set NAME=value]...
//                    --out-dir DIR [--name STEM] [--namespace NS] [--include-prefix PREFIX]
//
// writes DIR/STEM.h and DIR/STEM.cpp (STEM defaults to "generated_grants", NS to
// "kelvo::generated"); the source includes its header as "PREFIX/STEM.h" ("kelvo" by default).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "capability_reader.h"
#include "cpp_emitter.h"
#include "file_output.h"
#include "manifest_reader.h"
#include "resolver.h"
#include "settings.h"

namespace {

struct Arguments {
    std::string capability;
    std::vector<std::string> manifests;
    grantgen::Settings settings;
    std::string out_dir;
    std::string name = "generated_grants";
    std::string cpp_namespace = "kelvo::generated";
    std::string include_prefix = "kelvo";
};

std::expected<Arguments, std::string> parse_arguments(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc)
            return std::unexpected("option " + std::string(flag) + " needs a value");
        std::string value = argv[++i];
        if (flag == "--capability")
            args.capability = value;
        else if (flag == "--manifest")
            args.manifests.push_back(value);
        else if (flag == "--set") {
            if (auto ok = grantgen::add_setting(args.settings, value); !ok)
                return std::unexpected(ok.error());
        } else if (flag == "--out-dir")
            args.out_dir = value;
        else if (flag == "--name")
            args.name = value;
        else if (flag == "--namespace")
            args.cpp_namespace = value;
        else if (flag == "--include-prefix")
            args.include_prefix = value;
        else
            return std::unexpected("unknown option " + std::string(flag));
    }
    if (args.capability.empty())
        return std::unexpected("no --capability given");
    if (args.manifests.empty())
        return std::unexpected("no --manifest given");
    if (args.out_dir.empty())
        return std::unexpected("no --out-dir given");
    return args;
}

std::expected<void, std::string> run(int argc, char** argv) {
    auto args = parse_arguments(argc, argv);
    if (!args)
        return std::unexpected(args.error());
    auto manifests = grantgen::read_manifests(args->manifests);
    if (!manifests)
        return std::unexpected(manifests.error());
    auto capability = grantgen::read_capability(args->capability, args->settings);
    if (!capability)
        return std::unexpected(capability.error());
    auto table = grantgen::resolve(*capability, *manifests);
    if (!table)
        return std::unexpected(table.error());

    grantgen::EmitOptions options{args->cpp_namespace, args->name + ".h"};
    if (!args->include_prefix.empty())
        options.header_include = args->include_prefix + "/" + options.header_include;
    std::string stem = args->out_dir + "/" + args->name;
    if (auto ok = grantgen::write_if_changed(stem + ".h", grantgen::emit_header(options)); !ok)
        return ok;
    return grantgen::write_if_changed(stem + ".cpp",
                                      grantgen::emit_source(options, *manifests, *table));
}

} // namespace

int main(int argc, char** argv) {
    auto ok = run(argc, argv);
    if (!ok) {
        std::fprintf(stderr, "grant generator: error: %s\n", ok.error().c_str());
        return 1;
    }
    return 0;
}

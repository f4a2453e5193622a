/*
 * Gives the harness its file locations from macros fixed when it is compiled; the CA, certificate
 * and key paths are file names joined to one directory, and no path is checked for existence here.
 */
#include "harness/paths.h"

#include "harness/build_paths.inc"

namespace harness {

std::filesystem::path testca_dir() {
    return KELVO_HARNESS_TESTCA_DIR;
}
std::filesystem::path ca_file() {
    return testca_dir() / "ca.pem";
}
std::filesystem::path server_cert() {
    return testca_dir() / "server.pem";
}
std::filesystem::path server_key() {
    return testca_dir() / "server.key";
}
std::filesystem::path fixtures_dir() {
    return KELVO_HARNESS_FIXTURES_DIR;
}
std::filesystem::path standin_binary() {
    return KELVO_HARNESS_STANDIN_BINARY;
}
std::filesystem::path default_shell_binary() {
    return KELVO_HARNESS_SHELL_BINARY;
}

} // namespace harness

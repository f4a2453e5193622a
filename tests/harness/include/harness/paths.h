// Where the build put what the harness uses.
#pragma once

#include <filesystem>

namespace harness {

std::filesystem::path testca_dir();  // ca.pem, ca.key, server.pem, server.key
std::filesystem::path ca_file();     // the throw-away CA the test build's shell trusts
std::filesystem::path server_cert(); // the stand-in's certificate, naming every test host
std::filesystem::path server_key();
std::filesystem::path fixtures_dir();   // tests/fixtures in the source tree
std::filesystem::path standin_binary(); // kelvo-standin
// The shell binary of this build, or an empty path when the build has none.
std::filesystem::path default_shell_binary();

} // namespace harness

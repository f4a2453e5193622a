#!/bin/sh
# Runs the test suite on the test desktop (tests/harness/on-test-desktop.sh: session bus with an
# unlocked keyring, Xvfb, openbox).
#
#   tests/harness/run-suite.sh BUILD_DIR [ctest arguments...]
#
# Needs what on-test-desktop.sh needs, and cmake (ctest). The end-to-end tests bind port 443 on
# loopback addresses, which takes root or CAP_NET_BIND_SERVICE. Exits with ctest's status.
set -eu

die() {
    echo "run-suite.sh: $*" >&2
    exit 2
}

[ $# -ge 1 ] || die "usage: run-suite.sh BUILD_DIR [ctest arguments...]"
build=$(cd "$1" 2>/dev/null && pwd) || die "no build directory $1"
shift
[ -f "$build/CTestTestfile.cmake" ] || die "$build holds no tests: configure and build it first"
command -v ctest >/dev/null 2>&1 || die "ctest is missing (Debian package cmake)"
exec sh "$(dirname "$0")/on-test-desktop.sh" env KELVO_SUITE=1 \
    ctest --test-dir "$build" -j"$(nproc)" --output-on-failure "$@"

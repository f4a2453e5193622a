#!/bin/sh
# Runs a page-level benchmark on the test suite's desktop (tests/harness/on-test-desktop.sh: a
# private session bus with an unlocked keyring, Xvfb 1920x1080, openbox).
#
#   bench/startup/run.sh BUILD_DIR [startup_bench arguments...]
#   bench/startup/run.sh --program PROGRAM [arguments...]     (any other benchmark program)
#
# Needs what on-test-desktop.sh needs and port 443 on loopback (root or CAP_NET_BIND_SERVICE).
# Exits with the program's status.
set -eu

die() {
    echo "run.sh: $*" >&2
    exit 2
}

case ${1:-} in
--program)
    shift
    [ $# -ge 1 ] || die "usage: run.sh --program PROGRAM [arguments...]"
    program=$1
    shift
    ;;
'')
    die "usage: run.sh BUILD_DIR [startup_bench arguments...] | --program PROGRAM [arguments...]"
    ;;
*)
    build=$(cd "$1" 2>/dev/null && pwd) || die "no build directory $1"
    shift
    program=$build/bench/startup/startup_bench
    ;;
esac

[ -x "$program" ] || die "$program is missing: build it first"
exec sh "$(dirname "$0")/../../tests/harness/on-test-desktop.sh" "$program" "$@"

#!/bin/sh
# Runs a page-level benchmark on a desktop like the test suite's: a private session bus with an
# unlocked keyring on it, a virtual X screen (1920x1080) with openbox as window manager.
#
#   bench/startup/run.sh BUILD_DIR [startup_bench arguments...]
#   bench/startup/run.sh --program PROGRAM [arguments...]     (any other benchmark program)
#
# Needs what tests/harness/run-suite.sh needs (dbus-daemon, gnome-keyring, xvfb, xauth, openbox)
# and port 443 on loopback (root or CAP_NET_BIND_SERVICE). Exits with the program's status.
set -eu

die() {
    echo "run.sh: $*" >&2
    exit 2
}

case ${1:-} in
--in-session)
    shift
    scratch=$1
    shift
    mkdir -p "$scratch/keyring/data" "$scratch/keyring/runtime"
    chmod 700 "$scratch/keyring/runtime"
    printed=$(printf bench | env HOME="$scratch/keyring" XDG_DATA_HOME="$scratch/keyring/data" \
        XDG_RUNTIME_DIR="$scratch/keyring/runtime" \
        gnome-keyring-daemon --unlock --components=secrets) ||
        die "gnome-keyring-daemon did not start"
    for line in $printed; do
        case $line in
        GNOME_KEYRING_CONTROL=* | SSH_AUTH_SOCK=*) export "${line?}" ;;
        esac
    done
    exec xvfb-run -a -s "-screen 0 1920x1080x24" sh "$0" --in-display "$scratch" "$@"
    ;;
--in-display)
    shift
    scratch=$1
    shift
    mkdir -p "$scratch/wm/config" "$scratch/wm/cache"
    XDG_CONFIG_HOME="$scratch/wm/config" XDG_CACHE_HOME="$scratch/wm/cache" \
        openbox --startup "touch $scratch/wm/up" >"$scratch/wm/log" 2>&1 &
    wm=$!
    tries=0
    until [ -e "$scratch/wm/up" ]; do
        tries=$((tries + 1))
        if [ "$tries" -ge 200 ] || ! kill -0 "$wm" 2>/dev/null; then
            cat "$scratch/wm/log" >&2
            die "openbox did not start"
        fi
        sleep 0.05
    done
    set +e
    "$@"
    status=$?
    set -e
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    exit "$status"
    ;;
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
for need in dbus-run-session:dbus-daemon gnome-keyring-daemon:gnome-keyring xvfb-run:xvfb \
    xauth:xauth openbox:openbox; do
    command -v "${need%%:*}" >/dev/null 2>&1 || die "${need%%:*} is missing (Debian package ${need#*:})"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
set +e
dbus-run-session -- sh "$0" --in-session "$scratch" "$program" "$@"
status=$?
set -e
exit "$status"

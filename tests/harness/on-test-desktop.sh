#!/bin/sh
# Runs a command on a desktop like a user's that hosts the shell: a private session bus with an
# unlocked keyring on it, a virtual X screen (1920x1080) with a window manager.
#
#   tests/harness/on-test-desktop.sh COMMAND [ARGS...]
#
# Needs dbus-daemon (dbus-run-session, dbus-send), gnome-keyring, xvfb (xvfb-run), xauth and
# openbox. Exits with the command's status.
set -eu

die() {
    echo "on-test-desktop.sh: $*" >&2
    exit 2
}

case ${1:-} in
--in-session)
    # Inside dbus-run-session: the keyring, then the X server.
    shift
    scratch=$1
    shift
    mkdir -p "$scratch/keyring/data" "$scratch/keyring/runtime"
    chmod 700 "$scratch/keyring/runtime"
    # The daemon keeps its keyrings in a home of its own, so nothing of the real user's is touched.
    printed=$(printf test | env HOME="$scratch/keyring" XDG_DATA_HOME="$scratch/keyring/data" \
        XDG_RUNTIME_DIR="$scratch/keyring/runtime" \
        gnome-keyring-daemon --unlock --components=secrets) ||
        die "gnome-keyring-daemon did not start"
    for line in $printed; do
        case $line in
        GNOME_KEYRING_CONTROL=* | SSH_AUTH_SOCK=*) export "${line?}" ;;
        esac
    done
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || die "the keyring never appeared on the session bus"
        sleep 0.1
    done
    exec xvfb-run -a -s "-screen 0 1920x1080x24" sh "$0" --in-display "$scratch" "$@"
    ;;
--in-display)
    # Inside xvfb-run: a window manager, so maximize, focus and decorations behave, then the
    # command.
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
esac

[ $# -ge 1 ] || die "usage: on-test-desktop.sh COMMAND [ARGS...]"
for need in dbus-run-session:dbus-daemon dbus-send:dbus-bin gnome-keyring-daemon:gnome-keyring \
    xvfb-run:xvfb xauth:xauth openbox:openbox; do
    command -v "${need%%:*}" >/dev/null 2>&1 || die "${need%%:*} is missing (Debian package ${need#*:})"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-desktop.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
set +e
dbus-run-session -- sh "$0" --in-session "$scratch" "$@"
status=$?
set -e
exit "$status"

#!/usr/bin/env bash
# ./dev run: the shell against a stand-in platform of its own, on the user's display, or on a
# virtual one (with a note) when there is none.
#   run-demo.sh <build dir> [shell args...]
set -euo pipefail
build=$1
shift
shell="$build/src/main/kelvo-banking"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-demo: no display; running on a virtual X server (xvfb-run) where nothing is seen" >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/harness/with-standin" "$shell" "$@"
fi
exec "$build/tests/harness/with-standin" "$shell" "$@"

#!/bin/sh
# Runs update_chunk_bench on the benchmarks' virtual desktop (see bench/startup/run.sh).
#
#   bench/update/run.sh BUILD_DIR [update_chunk_bench arguments...]
set -eu
[ $# -ge 1 ] || { echo "usage: run.sh BUILD_DIR [update_chunk_bench arguments...]" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || { echo "run.sh: no build directory $1" >&2; exit 2; }
shift
exec sh "$(dirname "$0")/../startup/run.sh" --program "$build/bench/update/update_chunk_bench" "$@"

#!/bin/sh
# Builds the URL parser fuzz target with clang and libFuzzer, then runs it for a bounded time
# with the web-platform-tests inputs as seed corpus.
#
#   fuzz/url_parse/run.sh [seconds]      (default 60; FUZZ_JOBS=N runs N workers)
#
# Needs a clang whose libFuzzer and <expected> support work with the system's libstdc++
# (Debian: clang-19 and libclang-rt-19-dev). Set CXX to choose the compiler.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
work=${FUZZ_WORK_DIR:-$repo/build-fuzz/url_parse}
data=${WPT_URL_DATA:-$repo/tests/unit/weburl/data/urltestdata.json}

if [ -z "${CXX:-}" ]; then
    for c in clang++-19 clang++-18 clang++-17 clang++; do
        if command -v "$c" >/dev/null 2>&1; then CXX=$c; break; fi
    done
fi
: "${CXX:?no clang++ found}"

mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"

sources=$(ls "$repo"/weburl/src/*.cpp | grep -v -E '/(url_pattern|glob)[^/]*\.cpp$')
# shellcheck disable=SC2086
"$CXX" -std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$repo/weburl/include" $sources "$here/url_parse_fuzzer.cpp" \
    $(pkg-config --cflags --libs icu-uc) -o "$work/url_parse_fuzzer"

if [ -f "$data" ] && command -v python3 >/dev/null 2>&1; then
    python3 - "$data" "$work/seeds" <<'PY'
import json, sys, hashlib, os
cases = json.load(open(sys.argv[1], encoding="utf-8"))
for case in cases:
    if isinstance(case, dict):
        for key in ("input", "base"):
            value = case.get(key)
            if isinstance(value, str):
                raw = value.encode("utf-8", "surrogatepass")
                name = hashlib.sha1(raw).hexdigest()
                with open(os.path.join(sys.argv[2], name), "wb") as f:
                    f.write(raw)
PY
else
    echo "no seed corpus: $data or python3 missing" >&2
fi

parallel=""
if [ "$jobs" -gt 1 ]; then
    parallel="-fork=$jobs"
fi
cd "$work"
# shellcheck disable=SC2086
exec ./url_parse_fuzzer -max_total_time="$seconds" $parallel -dict="$here/url.dict" \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus seeds

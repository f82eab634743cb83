#!/usr/bin/env bash
# Start-up benchmark: time from process start to the first completed load of
# a local page, and peak memory, for the client against a minimal Qt
# WebEngine program. Builds nothing: run ./build.sh test (or build the
# default targets) first. The build folder is the first argument (default
# build/). The last line printed is "ratio time=<x> memory=<y>".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
exec python3 "$here/measure.py" \
  --client "$build/QuorvLumetra.app/QuorvLumetra" \
  --baseline "$build/bench/shell/lumetra_bench_minimal_webview" \
  --rounds "${BENCH_ROUNDS:-5}"

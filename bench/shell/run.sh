#!/usr/bin/env bash
# Start-up benchmark: time from process start to the first completed load of
# a local page, and peak memory, for the client against a minimal Qt
# WebEngine program, each on a first start (fresh home) and on a later start
# (the profile of the first one kept). The minimal program runs twice: in the
# engine's off-the-record default profile, and with a disk profile of its own
# made as the client makes its profile. Builds nothing: run ./build.sh test
# (or build the default targets) first. The build folder is the first
# argument (default build/); BENCH_ROUNDS sets the rounds (default 7), the
# medians of which are compared. The last line printed is
# "ratio time=<first start> memory=<first start> warm_time=<later start>
# profile_time=<first start> profile_warm_time=<later start>", the first three
# against the default-profile program, the profile_* ones against the
# disk-profile program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
exec python3 "$here/measure.py" \
  --client "$build/QuorvLumetra.app/QuorvLumetra" \
  --baseline "$build/bench/shell/lumetra_bench_minimal_webview" \
  --rounds "${BENCH_ROUNDS:-7}"

#!/bin/sh
# The built client started offscreen for a few seconds: it keeps running
# (timeout ends it with 124), GNUstep has nothing to complain about, and a
# copy of the bundle without its update framework still starts.
bundle=$1
temp=$(mktemp -d) || exit 1
trap 'rm -rf "$temp"' EXIT
missing="Software update is not available: the update framework was not found."
status=0

run() {  # run <bundle> <name>: output in $temp/<name>.log, exit status echoed
  # Every folder it may write in lies in $temp (Qt would make a runtime
  # folder in the temporary folder).
  mkdir -p "$temp/$2-home" && mkdir -m 700 "$temp/$2-runtime"
  QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 XDG_DATA_HOME="$temp/$2-home" \
    XDG_RUNTIME_DIR="$temp/$2-runtime" XDG_CACHE_HOME="$temp/$2-cache" XDG_CONFIG_HOME="$temp/$2-config" \
    timeout 8 "$1/QuorvLumetra" >"$temp/$2.log" 2>&1
  echo $?
}
fail() { echo "FAIL: $*"; status=1; }

code=$(run "$bundle" normal)
[ "$code" = 124 ] || fail "the client ended with $code"
grep -q "autorelease called without pool" "$temp/normal.log" && fail "an object was autoreleased without a pool"
grep -qF "$missing" "$temp/normal.log" && fail "the update framework was not found in the built bundle"

cp -a "$bundle" "$temp/copy.app" && rm -r "$temp/copy.app/PrivateFrameworks"
code=$(run "$temp/copy.app" copy)
[ "$code" = 124 ] || fail "the copy without its update framework ended with $code"
grep -qF "$missing" "$temp/copy.log" || fail "the copy did not say the update framework is missing"

[ $status = 0 ] || { echo "--- normal start"; cat "$temp/normal.log"; echo "--- copy"; cat "$temp/copy.log"; }
exit $status

#!/bin/sh
# The built client does not load GNUstep base at exec, directly or through
# another library: it is loaded at the first use of Foundation. A direct
# reference to one of its constants or functions brings it back; the names
# that do are listed (platform/objc/GNUstepSymbols.h looks them up instead).
client=$1 soname=$2 library=$3
[ -x "$client" ] || { echo "FAIL: no client at $client"; exit 1; }
if readelf -d "$client" | grep -F "(NEEDED)" | grep -qF "[$soname]"; then
  echo "FAIL: the client needs $soname at exec; it refers to:"
  undefined=$(mktemp) || exit 1
  nm -D --undefined-only "$client" | awk '{print $NF}' | sort -u >"$undefined"
  nm -D --defined-only "$library" | awk '{print $NF}' | sort -u | comm -12 "$undefined" -
  rm -f "$undefined"
  exit 1
fi
if ldd "$client" | grep -F "$soname"; then
  echo "FAIL: a library the client needs loads $soname at exec"
  exit 1
fi

#!/usr/bin/env bash
# ./build.sh run   install what is missing, build, start the client
# ./build.sh test  install what is missing, build, run the tests
# Extra arguments after the command go to CMake's configure step
# (for example -DLUMETRA_SERVICE_URL=https://registration.example.com).
# JOBS=n caps the parallel compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"

JOBS="${JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive number, not '$JOBS'" >&2
  exit 2
fi

PACKAGES=(
  cmake make g++ gcc gobjc pkg-config
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libgl-dev
  libgnustep-base-dev gnustep-make libicu-dev
  libgtest-dev libbenchmark-dev
  openssl libssl-dev zlib1g-dev nlohmann-json3-dev ca-certificates fonts-dejavu-core fonts-liberation2 python3
  xvfb xauth x11-utils xdotool openbox libxcb1-dev
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Settings the configure step checks; a refused -D value stays in the cache.
CHECKED_SETTINGS=(LUMETRA_SERVICE_URL LUMETRA_FEED_URL)

configure() {
  local log
  log=$(mktemp)
  if cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" 2>&1 | tee "$log"; then
    rm -f "$log"
    return 0
  fi
  # A value refused by an earlier run, not passed again now, would fail every
  # run from here on: drop it from the cache, so its default applies.
  local drop=() name arg given
  for name in "${CHECKED_SETTINGS[@]}"; do
    given=0
    for arg in "$@"; do
      [[ "$arg" == -D"$name"[:=]* ]] && given=1
    done
    [ "$given" -eq 0 ] && grep -qE "^ +$name (must|may) " "$log" && drop+=("$name")
  done
  rm -f "$log"
  [ ${#drop[@]} -gt 0 ] || return 1
  echo "build/CMakeCache.txt held a refused value of ${drop[*]} from an earlier -D; removed it, so the default applies (pass -D${drop[0]}=... to set it)." >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${drop[@]/#/-U}" "$@"
}

build() {
  configure "$@"
  cmake --build build -j "$JOBS"
}

cmd="${1:-}"
shift || true
case "$cmd" in
  run)
    # Said before anything is installed or built.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      echo "No display (DISPLAY and WAYLAND_DISPLAY are unset). Run the client on Qt's offscreen platform or on a virtual X server:" >&2
      echo "  QT_QPA_PLATFORM=offscreen ./build.sh run" >&2
      echo "  xvfb-run -a -s \"-screen 0 1920x1080x24\" ./build.sh run" >&2
      if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
        echo "xvfb-run needs the packages xvfb and xauth: apt-get update && apt-get install --no-install-recommends xvfb xauth" >&2
      fi
      exit 1
    fi
    install_missing
    build "$@"
    # WebEngine's sandbox cannot start as root.
    [ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
    exec build/QuorvLumetra.app/QuorvLumetra
    ;;
  test)
    install_missing
    build "$@"
    cd build
    ctest --output-on-failure -j "$JOBS" --timeout 600
    ;;
  *)
    echo "usage: $0 run|test [cmake options]" >&2
    exit 2
    ;;
esac

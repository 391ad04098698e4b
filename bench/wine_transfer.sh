#!/usr/bin/env bash
# Times a whole-27256 upload and download by romwriter-cli.exe under Wine against the Linux
# build's virtual writer, unpaced, on a pseudo-terminal the Wine prefix maps as COM1; the
# native Linux romwriter-cli does the same, side by side, as the peer.
# Usage: bench/wine_transfer.sh [RUNS]   (after scripts/build-windows and a Linux build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1

work=build-windows/bench
rm -rf "$work" && mkdir -p "$work"
simulator=
finish() {
  [ -z "$simulator" ] || kill "$simulator" 2>/dev/null || true
  "$wineserver" -k >/dev/null 2>&1 || true
}
trap finish EXIT
"$wineserver" -p >/dev/null 2>&1
build/bin/romwriter-cli simulate --no-pace >"$work/port" 2>/dev/null &
simulator=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
pty=$(head -n 1 "$work/port")
"$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$pty" /f >/dev/null
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com1"
head -c 32769 /dev/urandom >"$work/image.bin"

# CPU seconds (user + system) the wine server has used so far; it does part of every call.
server_cpu() {
  local pid
  pid=$(pgrep -n -f "wineserver" || true)
  [ -n "$pid" ] || { echo 0; return; }
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$pid/stat"
}

# measure LABEL COMMAND...: wall, user and system seconds of COMMAND (children included).
measure() {
  local label=$1
  shift
  local before after
  before=$(server_cpu)
  TIMEFORMAT="%R %U %S"
  { time "$@" >/dev/null 2>&1; } 2>"$work/time"
  after=$(server_cpu)
  read -r wall user sys <"$work/time"
  printf '%-34s wall %6.3f s  user %6.3f s  sys %6.3f s  wineserver %6.3f s\n' \
    "$label" "$wall" "$user" "$sys" "$(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }')"
}

for _ in $(seq "$runs"); do
  measure "wine   start-up (--version)" "$wine" build-windows/bin/romwriter-cli.exe --version
  measure "wine   upload   27256" "$wine" build-windows/bin/romwriter-cli.exe \
    upload "$work/image.bin" --port COM1
  measure "wine   download 27256" "$wine" build-windows/bin/romwriter-cli.exe \
    download "$work/wine.bin" --port COM1
  measure "native upload   27256" build/bin/romwriter-cli upload "$work/image.bin" --port "$pty"
  measure "native download 27256" build/bin/romwriter-cli download "$work/native.bin" \
    --port "$pty"
done
cmp "$work/wine.bin" "$work/native.bin" && echo "both downloads agree"

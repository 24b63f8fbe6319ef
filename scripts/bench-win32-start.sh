#!/usr/bin/env bash
# kovarra.exe beside a yardstick, a bare window with one list view ("BareWindow"), both as the
# zip carries them (stripped, build/windows/shipped), under wine in an X server of their own:
# the time from start to the window shown and the peak resident memory with the window up.
# A first start of each warms the wine server's caches; then the two take turns three times, so
# that a slow moment of the machine falls on both, and the figures are the medians.
#   bash scripts/bench-win32-start.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/windows-deps.sh >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target kovarra win32_bare_window
set +e
name=bench-win32-start
source tests/x_session.sh
use_wine_prefix "$PWD/build/windows/wineprefix-x"
require_tools "$name" wine Xvfb xdotool

work=$(mktemp -d)
xvfb_pid=
trap end_session EXIT
prepare_wine_prefix
start_xvfb "$work" || { echo "$name: Xvfb did not start"; exit 1; }
# One server for every run, so that no run pays for starting it.
wineserver -p30 2>/dev/null || true

# The largest peak resident size among the processes running the program.
peak_of() {
  local peak=0 pid kb
  for pid in $(pgrep -f "$1"); do
    kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    [ -n "$kb" ] && [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$peak"
}

# run EXE TITLE: start, window shown, Esc, exit 0; sets shown_ms and peak_kb.
run() {
  local started window
  started=$(date +%s%N)
  start_program "$work/program.log" wine "$1"
  window=$(wait_window "$2") || exit 1
  shown_ms=$((($(date +%s%N) - started) / 1000000))
  sleep 1.5
  peak_kb=$(peak_of "$(basename "$1")")
  close_with_esc "$window"
  wait_end && [ "$end_code" -eq 0 ] || { echo "$name: $(basename "$1") did not end with 0"; exit 1; }
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
program=build/windows/shipped/kovarra.exe
bare=build/windows/shipped/win32_bare_window.exe
run "$bare" BareWindow
run "$program" 'KovarraV2\.0'
bare_ms=() bare_kb=() program_ms=() program_kb=()
for _ in 1 2 3; do
  run "$bare" BareWindow
  bare_ms+=("$shown_ms") bare_kb+=("$peak_kb")
  run "$program" 'KovarraV2\.0'
  program_ms+=("$shown_ms") program_kb+=("$peak_kb")
  echo "$name: window shown ${bare_ms[-1]} ms / ${program_ms[-1]} ms after start," \
    "peak memory ${bare_kb[-1]} kB / ${program_kb[-1]} kB (bare window / kovarra.exe)"
done
b_ms=$(median "${bare_ms[@]}") p_ms=$(median "${program_ms[@]}")
b_kb=$(median "${bare_kb[@]}") p_kb=$(median "${program_kb[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "$name: medians of three: window shown $p_ms ms after start against $b_ms ms for the bare" \
  "window ($(ratio "$p_ms" "$b_ms")x), peak resident memory $p_kb kB against $b_kb kB" \
  "($(ratio "$p_kb" "$b_kb")x); kovarra.exe $(stat -c %s "$program") bytes"

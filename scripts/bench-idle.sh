#!/usr/bin/env bash
# bench-idle.sh [SECONDS]: the idle cost of each shell's program with the strip swinging and
# nothing else happening, beside a minimal strip program (one picture of the strip's size,
# scaled once, moved by the same 100 ms timer) built and measured in the same run. The cost is
# the CPU time of the program and of its X server (and, under wine, of the wine server and the
# prefix's other processes) over SECONDS (default 60), each program alone in an X server of its
# own. Prints each as a share of one core and the ratio of each program to its minimal strip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
source tests/x_session.sh
require_tools bench-idle Xvfb xdotool g++ pkg-config

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  stop_program
  [ -n "${WINEPREFIX:-}" ] && { wineserver -k 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
  return 0
}
trap cleanup EXIT
ticks_per_second=$(getconf CLK_TCK)

# CPU ticks (user + system) so far of each process given, one "pid ticks" line each.
ticks() {
  local pid stat rest fields
  for pid in "$@"; do
    read -r stat 2>/dev/null <"/proc/$pid/stat" || continue
    rest=${stat##*) }
    read -ra fields <<<"$rest"
    echo "$pid $((fields[11] + fields[12]))"
  done
}
# The processes of this run's wine prefix: the program, the wine server and its helpers.
wine_processes() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qx "WINEPREFIX=$WINEPREFIX" &&
      { environ=${environ#/proc/}; echo "${environ%/environ}"; }
  done
}

# measure NAME WINDOW-TITLE [wine] -- COMMAND…: prints "NAME share-of-a-core".
measure() {
  local name=$1 title=$2 wine=$3
  shift 4
  start_xvfb "$work" || { echo "bench-idle: Xvfb did not start"; exit 1; }
  start_program "$work/$name.log" "$@"
  wait_window "$title" 120 >/dev/null || exit 1
  sleep 3  # start-up is over, the strip swings
  local pids=("$app_pid" "$xvfb_pid")
  # The X server runs with the prefix in its environment too: counted once.
  [ "$wine" = wine ] && mapfile -t pids < <({ wine_processes; echo "$xvfb_pid"; } | sort -u)
  ticks "${pids[@]}" >"$work/before"
  sleep "$seconds"
  ticks "${pids[@]}" >"$work/after"
  local x_ticks
  x_ticks=$(awk -v x="$xvfb_pid" 'NR == FNR { b[$1] = $2; next } $1 == x { print $2 - b[$1] }' \
    "$work/before" "$work/after")
  awk -v name="$name" -v s="$seconds" -v hz="$ticks_per_second" -v x="$x_ticks" '
    NR == FNR { b[$1] = $2; next } { t += $2 - b[$1] }
    END { printf "%s %.3f %.3f\n", name, 100 * t / hz / s, 100 * x / hz / s }' \
    "$work/before" "$work/after" >>"$work/results"
  local pid=$app_pid
  stop_program
  wait "$pid" 2>/dev/null || true
  [ "$wine" = wine ] && { wineserver -k 2>/dev/null || true; }
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  rm -f "$work/display"
}

echo "bench-idle: building the programs and the minimal strips"
cmake --preset default >/dev/null
cmake --build --preset default --target kovarra >/dev/null
# shellcheck disable=SC2046
g++ -O2 -std=c++17 -fPIC bench/idle/strip_qt.cpp -o "$work/strip_qt" \
  $(pkg-config --cflags --libs Qt6Widgets)

windows=
if command -v wine >/dev/null && command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  bash scripts/windows-deps.sh >/dev/null
  [ -f build/windows/build.ninja ] || cmake --preset windows >/dev/null
  cmake --build --preset windows --target kovarra >/dev/null
  x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -mwindows -static bench/idle/strip_win32.cpp \
    -o "$work/strip_win32.exe"
  windows=1
fi

echo "bench-idle: $seconds s each, one at a time"
export QT_QPA_PLATFORM=xcb
measure qt-program KovarraV2.0 no -- build/default/ui/kovarra
measure qt-strip strip no -- "$work/strip_qt" ui/art
if [ -n "$windows" ]; then
  use_wine_prefix "$root/build/windows/wineprefix-bench"
  prepare_wine_prefix
  measure win32-program KovarraV2.0 wine -- wine build/windows/shipped/kovarra.exe
  measure win32-strip strip wine -- wine "$work/strip_win32.exe"
fi

awk '{ cost[$1] = $2; x[$1] = $3
       printf "%-14s %6.2f %% of a core (X server %.2f %%)\n", $1, $2, $3 }
     END {
       if ("qt-strip" in cost) printf "Qt: program / minimal strip = %.2f\n", cost["qt-program"] / cost["qt-strip"]
       if ("win32-strip" in cost) printf "Win32 under wine: program / minimal strip = %.2f\n", cost["win32-program"] / cost["win32-strip"]
     }' "$work/results"

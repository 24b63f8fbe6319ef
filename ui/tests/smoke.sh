#!/usr/bin/env bash
# Starts the real program in its own X server, waits for its window, saves a screenshot,
# closes the window with Esc and expects exit code 0. With a wine prefix, the program is the
# Windows one and runs under wine; scripts/bench-win32-start.sh takes its figures (start-up time,
# memory) beside a bare window.
#   smoke.sh <program> <screenshot file> [<wine prefix>]
set -u
program=$1
shot=$2
prefix=${3:-}
name=smoke

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/x_session.sh"
run=()
if [ -n "$prefix" ]; then
  use_wine_prefix "$prefix"
  require_tools smoke wine Xvfb xdotool import
  run=(wine)
else
  require_tools smoke Xvfb xdotool import
  export QT_QPA_PLATFORM=xcb
fi

work=$(mktemp -d)
xvfb_pid=
trap end_session EXIT

[ -n "$prefix" ] && prepare_wine_prefix
start_xvfb "$work" || { echo "smoke: Xvfb did not start"; exit 1; }

start_program "$work/program.log" "${run[@]}" "$program"
window=$(wait_window) || exit 1
# Let the strip make a few moves before the picture is taken.
sleep 1.5
mkdir -p "$(dirname "$shot")"
import -window root "$shot" || { echo "smoke: no screenshot"; exit 1; }
echo "smoke: screenshot in $shot"

close_with_esc "$window"
wait_end || { echo "smoke: Esc did not close the window"; exit 1; }
cat "$work/program.log"
if [ "$end_code" -ne 0 ]; then
  echo "smoke: exit code $end_code, expected 0"; exit 1
fi
echo "smoke: closed by Esc with exit code 0"

#!/usr/bin/env bash
# Starts the real program in its own X server, waits for its window, saves a screenshot,
# closes the window with Esc and expects exit code 0.
#   smoke.sh <path of kovarra> <screenshot file>
set -u
program=$1
shot=$2
name=smoke

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/x_session.sh"
require_tools smoke Xvfb xdotool import

work=$(mktemp -d)
xvfb_pid=
trap end_session EXIT

start_xvfb "$work" || { echo "smoke: Xvfb did not start"; exit 1; }
export QT_QPA_PLATFORM=xcb

start_program "$work/program.log" "$program"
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

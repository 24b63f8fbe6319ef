#!/usr/bin/env bash
# The program against the fake league service in its own X server: presses a logo, picks 20 a
# page and saves a screenshot of the filled list.
#   screenshot.sh <kovarra built against 127.0.0.1:PORT> <fake_league_service> <cert dir> <PORT> <png>
# The cert dir is the one whose ca.pem the program was built to trust (KOVARRA_EXTRA_CA).
set -u
program=$1
service=$2
certs=$3
port=$4
shot=$5
name=screenshot

source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
require_tools screenshot Xvfb xdotool import

work=$(mktemp -d)
xvfb_pid=
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
  end_session
}
trap cleanup EXIT

"$service" --port "$port" --dir "$certs" >"$work/service.log" 2>&1 &
service_pid=$!
start_xvfb "$work" || { echo "screenshot: Xvfb did not start"; exit 1; }
export QT_QPA_PLATFORM=xcb

start_program "$work/program.log" "$program"
window=$(wait_window) || exit 1

# A logo near the left of the strip, then 20 a page from the page-size list (527, 409 in the
# match group box at 7, 166): open it, step down twice, accept.
xdotool mousemove --window "$window" 160 85 click 1
sleep 1
xdotool mousemove --window "$window" 565 585 click 1
sleep 0.5
xdotool key Down Down Return
sleep 1.5
mkdir -p "$(dirname "$shot")"
import -window "$window" "$shot" || { echo "screenshot: none taken"; exit 1; }
echo "screenshot: $shot"
cat "$work/service.log"

#!/usr/bin/env bash
# The program's accessibility tree as a screen reader reads it (AT-SPI), on a Chinese desktop:
# an X server with a window manager and a session bus of the test's own.
#   accessibility.sh <a11y fixture> <screenshot dir>
set -u
fixture=$1
shots=$2
here=$(dirname "${BASH_SOURCE[0]}")

source "$here/../../../tests/x_session.sh"
require_tools accessibility Xvfb xdotool import openbox dbus-run-session
# Debian's own Python, where the Debian package of the AT-SPI binding lives.
python=/usr/bin/python3
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "accessibility: python3-pyatspi is not installed (bash scripts/setup.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" || { echo "accessibility: Xvfb did not start"; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
mkdir -p "$shots"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=zh_CN.UTF-8 LANGUAGE=
unset LC_ALL LC_MESSAGES
# The session bus and the accessibility bus it starts on demand go with the session.
dbus-run-session -- "$python" "$here/accessibility.py" "$fixture" "$shots"

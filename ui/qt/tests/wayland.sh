#!/usr/bin/env bash
# Starts weston with its headless backend (pixman, so that its screenshots show what it draws)
# and the desktop shell without its panel, then the probe (the real program with its checks,
# wayland_probe.cpp) as a native Wayland client; expects the probe's verdict and exit code 0.
#   wayland.sh <path of kovarra_wayland_probe>
set -u
probe=$1
name=wayland

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/x_session.sh"
require_tools wayland weston weston-screenshooter

work=$(mktemp -d)
weston_pid=
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The runtime folder a session would have, private to this test.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0

[shell]
panel-position=none
INI
# --debug lets a client take screenshots.
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --debug \
  --width=1280 --height=800 --socket=kovarra-test >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/kovarra-test" ] && break
  sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/kovarra-test" ]; then
  echo "wayland: weston did not start"; cat "$work/weston.log"; exit 1
fi

export WAYLAND_DISPLAY=kovarra-test QT_QPA_PLATFORM=wayland
unset DISPLAY
timeout 60 "$probe" >"$work/probe.log" 2>&1
code=$?
cat "$work/probe.log"
if [ "$code" -ne 0 ]; then
  echo "wayland: exit code $code, expected 0"; tail -n 20 "$work/weston.log"; exit 1
fi
grep -q '^wayland probe: the compositor shows the window' "$work/probe.log" ||
  { echo "wayland: the probe gave no verdict"; exit 1; }
echo "wayland: closed through the window system, as a compositor's close request is, with exit code 0"

#!/usr/bin/env bash
# Close requests against a service that fails, on either shell, under a real window manager
# (openbox) in an X server of the test's own, with the Linux fake league service.
#
#   close: a logo press, then, while the query waits on a service that stays silent for 5 s, a
#          close request: the window manager's close (wmctrl -c: _NET_CLOSE_WINDOW, which the
#          manager turns into WM_DELETE_WINDOW) and, on Win32, a posted WM_SYSCOMMAND/SC_CLOSE
#          and a posted WM_CLOSE (the taskbar's ways). The window stays until the failure box,
#          the box is confirmed with Return, and the program ends by itself with exit code 0.
#   close-box (Win32): the posted requests while the failure box is up. The window manager's
#          close of the window under the box never reaches the program, on either shell: wine's
#          X11 driver drops WM_DELETE_WINDOW for a disabled window and Qt drops the close event
#          of a window that a modal box blocks, as Windows gives a disabled window's close box
#          no input.
#   soak:  quick presses at random on logos, 上一页 and 下一页 for KOVARRA_SOAK_SECONDS (60)
#          against a service that fails at random, each box confirmed with Return as it comes
#          (some presses landing under a box first);
#          once the service is idle and no box is up, one Esc: the program ends with exit code 0.
#          The seed of both the presses and the service's fates is KOVARRA_SOAK_SEED (a fresh
#          one unless given) and is printed, for a replay.
#
#   window_closes.sh close|soak qt <fake_league_service> <service dir> <fixture>
#   window_closes.sh close|close-box|soak win32 <fake_league_service> <service dir>
#                    <kovarra_e2e.exe> <wine prefix> <trust_test_ca.exe> <post_close.exe>
set -u
mode=$1
shell=$2
service=$3
dir=$4
program=$5
name="window_closes $mode $shell"

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
require_tools "$name" Xvfb openbox xdotool wmctrl xprop
if [ "$shell" = win32 ]; then
  trust=$7
  post_close=$8
  use_wine_prefix "$6"
  require_tools "$name" wine wineserver
fi

work=$(mktemp -d)
log=$work/service.log
xvfb_pid=
wm_pid=
service_pid=
cleanup() {
  stop_program
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  end_session
  wait 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "$name: $*"
  for f in "$work"/program*.log "$work/actions.log" "$log"; do
    [ -f "$f" ] && { echo "--- $(basename "$f")"; tail -n 30 "$f"; }
  done
  exit 1
}
say() { echo "$name: $*"; }

[ "$shell" = win32 ] && prepare_wine_prefix
start_xvfb "$work" || fail "Xvfb did not start"
start_window_manager "$work"

# start_service OPTION…: the service on a free port, logging into $log; sets port.
start_service() {
  "$service" --port 0 --dir "$dir" "$@" >"$log" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do
    grep -q '^fake league service:' "$log" && break
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.1
  done
  port=$(sed -n 's|^fake league service: https://127.0.0.1:\([0-9]*\)/.*|\1|p' "$log")
  [ -n "$port" ] || fail "the service did not start"
}

seed=
if [ "$mode" = soak ]; then
  seed=${KOVARRA_SOAK_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
  seconds=${KOVARRA_SOAK_SECONDS:-60}
  say "seed $seed (KOVARRA_SOAK_SEED=$seed replays it), $seconds s of presses"
  start_service --chaos "$seed"
else
  start_service --fate silent
fi

if [ "$shell" = win32 ]; then
  # One server, tied to this X server, for every wine run here; the cleanup ends it.
  wineserver -p30 2>/dev/null || true
  echo "ca $dir/ca.pem" >"$work/trust.info"
  wine "$trust" "$work/trust.info" >"$work/trust.log" 2>&1 ||
    fail "the CA was not trusted: $(cat "$work/trust.log")"
  # wine's TLS checks the name, and the certificate names localhost.
  export KOVARRA_E2E_ORIGIN="https://localhost:$port"
  launch=(wine "$program")
else
  export KOVARRA_E2E_ORIGIN="https://127.0.0.1:$port" KOVARRA_E2E_CA="$dir/ca.pem"
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  launch=("$program")
fi

# start <name>: the program, its window's id in $window.
start() {
  start_program "$work/program-$1.log" "${launch[@]}"
  window=$(wait_window) || fail "$1: the window did not appear"
  sleep 0.5
}
requests() { grep -c ' GET ' "$log"; }
ended() { grep -c ' END$' "$log"; }
# A message box: a hint (温馨提示) or a failure (信息：, the title of a box given none).
box() { xdotool search --onlyvisible --name '^(温馨提示|信息：)$' 2>/dev/null | head -n1; }
confirm() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
}
# The controls, in client coordinates from the design (96 dpi).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1 2>/dev/null; }
previous_page() { click 247 586; }
next_page() { click 319 586; }
running() { kill -0 "$app_pid" 2>/dev/null; }
# gone <what>: fails, saying how the program ended.
gone() {
  wait "$app_pid"
  local code=$?
  app_pid=
  fail "$1 (exit code $code${seed:+, seed $seed})"
}

# press_logo: presses along the strip until a query reaches the service (the strip moves on by
# itself and a press may fall between two logos).
press_logo() {
  local before x
  before=$(requests)
  for x in 160 300 440 580 720 860 160 300 440 580 720 860; do
    click "$x" 83
    for _ in $(seq 20); do
      [ "$(requests)" -gt "$before" ] && return 0
      sleep 0.05
    done
  done
  return 1
}

# close_during_query <log name> <way> <command…>: the close request while the query waits, then
# the box (mode close-box: the request while the box is up).
# A way that fails is told and the program ended, and the next way is tried.
failed=0
close_during_query() {
  local way=$2 found=
  start "$1"
  shift 2
  press_logo || fail "$way: no logo press reached the service"
  sleep 0.5
  if [ "$mode" = close ]; then
    "$@" || fail "$way: the close request could not be made"
  fi
  for _ in $(seq 150); do
    found=$(box)
    [ -n "$found" ] && break
    running || gone "$way: the window closed before the query was over"
    sleep 0.1
  done
  [ -n "$found" ] || fail "$way: no failure box within 15 s of the press"
  running || gone "$way: the program ended with the box up"
  sleep 0.3
  if [ "$mode" = close-box ]; then
    "$@" || fail "$way: the close request could not be made"
    sleep 0.5
    running || gone "$way: the program ended with the box up"
  fi
  confirm "$found"
  if ! wait_end 10 >/dev/null; then
    say "$way: FAILED: the window stayed open after the box (the close request was lost)"
    failed=$((failed + 1))
    # A second request now that nothing runs, as the user would make, for the next way.
    if [ "$shell" = win32 ]; then posted close; else wm_close; fi
    wait_end 10 >/dev/null || fail "$way: the window did not close on a second request either"
    return
  fi
  [ "$end_code" -eq 0 ] || fail "$way: exit code $end_code, expected 0"
  say "$way: closed after the box, exit code 0"
}

wm_close() { wmctrl -i -c "$window"; }
posted() { wine "$post_close" "$1"; }

if [ "$mode" != soak ]; then
  [ "$mode" = close ] && close_during_query wm "the window manager's close" wm_close
  if [ "$shell" = win32 ]; then
    close_during_query sc-close "a posted WM_SYSCOMMAND/SC_CLOSE" posted syscommand
    close_during_query wm-close "a posted WM_CLOSE" posted close
  fi
  [ "$failed" -eq 0 ] || fail "$failed of the close requests lost"
  exit 0
fi

# The soak. The same seed gives the same presses, in the same order.
act() { echo "$SECONDS s: $*" >>"$work/actions.log"; }
RANDOM=$seed
start soak
presses=0 boxes=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  running || gone "soak: the program ended during the presses"
  found=$(box)
  # A box is mostly confirmed at once; now and then a quick press lands under it first.
  if [ -n "$found" ] && [ $((RANDOM % 3)) -ne 0 ]; then
    confirm "$found"
    act "Return on the box"
    boxes=$((boxes + 1))
    sleep 0.2
    continue
  fi
  roll=$((RANDOM % 10))
  if [ "$roll" -lt 7 ]; then
    x=$((40 + RANDOM % 880))
    click "$x" 83
    act "logo press at $x"
  elif [ "$roll" -lt 8 ]; then
    previous_page
    act 上一页
  else
    next_page
    act 下一页
  fi
  presses=$((presses + 1))
  sleep "0.$((RANDOM % 4 + 1))"
done
# Every query over and its box confirmed: the service idle and no box for 2 s.
quiet=0
for _ in $(seq 400); do
  running || gone "soak: the program ended before the Esc"
  found=$(box)
  if [ -n "$found" ]; then
    confirm "$found"
    boxes=$((boxes + 1))
    quiet=0
  elif [ "$(requests)" -eq "$(ended)" ]; then
    quiet=$((quiet + 1))
    [ "$quiet" -ge 20 ] && break
  else
    quiet=0
  fi
  sleep 0.1
done
[ "$quiet" -ge 20 ] || fail "soak: the queries did not settle within 40 s of the last press"
say "soak: $presses presses, $(requests) queries ($(grep -o -- '-> .*' "$log" | sort | uniq -c |
  awk '{printf "%s%s %s", sep, $1, $3; sep=", "}')), $boxes boxes confirmed"
# The Esc as the user gives it: to the window that the window manager made active again when the
# last box went, with no focus forced on it first (that would wake a window that lost track of
# its focus, and hide the fault).
active=
for _ in $(seq 20); do
  active=$(xdotool getactivewindow 2>/dev/null)
  [ "$active" = "$window" ] && break
  sleep 0.1
done
if [ "$active" = "$window" ]; then
  xdotool key Escape
else
  say "soak: the window manager did not make the window active again ($active); focusing it"
  close_with_esc "$window"
fi
wait_end 5 || fail "soak: one Esc, well after the last box, did not close the window (seed $seed)"
[ "$end_code" -eq 0 ] || fail "soak: exit code $end_code, expected 0 (seed $seed)"
say "soak: one Esc closed the window, exit code 0"

# Sourced by the test scripts that run programs in an X server of their own (and, for the
# Windows build, under wine). Bash only.

# require_tools NAME TOOL…: the test is skipped (exit 77) when a tool is missing.
require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$name: $tool is not installed (bash scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

# start_xvfb WORK [SCREEN]: an X server on a display it picks itself, which it writes to the
# descriptor given; sets xvfb_pid and exports DISPLAY. Fails, showing the server's log, when
# the server does not come up.
start_xvfb() {
  local work=$1 screen=${2:-1280x800x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log"
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}

# start_window_manager WORK: openbox with its default settings on $DISPLAY; sets wm_pid and returns
# once the manager has claimed the screen.
start_window_manager() {
  openbox --config-file /dev/null >"$1/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# prepare_wine_prefix: makes $WINEPREFIX once, under a lock, for every test that uses it.
prepare_wine_prefix() {
  [ -e "$WINEPREFIX/.kovarra-ready" ] && return
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -e "$WINEPREFIX/.kovarra-ready" ]; then
    DISPLAY='' wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.kovarra-ready"
  fi
  exec 9>&-
}

# The program under test, for the scripts that start it, wait for its window and close it; each
# sets `name` (its messages' prefix) and `work` (a folder of its own) first.
#   start_program LOG COMMAND…   runs it in the background (app_pid), its output in LOG
#   wait_window [TITLE] [SECONDS] prints the id of its visible window once it is up (title
#                                 "KovarraV2.0" unless given, within 30 s unless given); fails,
#                                 with the program's output, when it ends first or does not show
#   close_with_esc WINDOW         presses Esc in the window, as the user does
#   wait_end [SECONDS]            waits for it to end by itself (10 s unless given) and sets
#                                 end_code; fails when it does not end
#   stop_program                  ends it if it still runs (for the scripts' clean-up)
start_program() {
  app_log=$1
  shift
  "$@" >"$app_log" 2>&1 &
  app_pid=$!
}

wait_window() {
  local title=${1:-KovarraV2\\.0} seconds=${2:-30} found
  for _ in $(seq $((seconds * 20))); do
    found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "$name: the window did not appear" >&2
  cat "$app_log" >&2
  return 1
}

close_with_esc() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Escape
}

wait_end() {
  local seconds=${1:-10}
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "$name: the program did not end"
    return 1
  fi
  wait "$app_pid"
  end_code=$?
  app_pid=
}

stop_program() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  app_pid=
}

# use_wine_prefix PREFIX: the wine of every Windows test here: that prefix, no debug output, no
# prompt for mono or gecko (no program here needs either), 64-bit.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
}

# end_session: the clean-up of a script here: its program, the wine server of its prefix (no
# server outlives the X server it was tied to), its X server and its work folder.
end_session() {
  stop_program
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${work:-}" ] && rm -rf "$work"
  return 0
}

# Sourced by the end-to-end tests of the real program: a private X display, a
# copy of the program in a folder of its own, started from another current
# directory, and closed by a close request as a window manager sends it.
# Usage: program_on_x_begin <velnort> <send_close_request> <name for the folder>
# Then: start_program (sets window), close_program; $work is the folder, with
# the copy at $program in $work/program. fail "<text>" ends the test.
# Every copy of one file name that the user starts shares one single-instance
# marker, so the copy is named after $work: a copy of the program the user
# runs, or the same test of another build, cannot stop it.

fail() { echo "FAIL: $*" >&2; exit 1; }

program_on_x_cleanup() {
  [ -n "${program_pid:-}" ] && kill -9 "$program_pid" 2>/dev/null || true
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  forget_marker
  rm -rf "$work"
}

# Removes the copy's lock file from wherever the layer may have made it: the
# state folder of the account's home, the runtime folder, the /tmp fallback.
forget_marker() {
  local uid home folder
  [ -n "${program:-}" ] || return 0
  uid=$(id -u)
  home=$(getent passwd "$uid" | cut -d: -f6)
  for folder in ${home:+"$home/.local/state"} "/run/user/$uid" "/tmp/velnort-$uid"; do
    rm -f "$folder/velnort-mutex/$(basename "$program").mutex"
  done
}

program_on_x_begin() {
  send_close_request=$2
  program_pid=
  xvfb_pid=
  helper_pids=()
  work=$(mktemp -d "${TMPDIR:-/tmp}/velnort-$3-XXXXXX")
  trap program_on_x_cleanup EXIT
  mkdir "$work/program" "$work/current"
  program="$work/program/$(basename "$work")"
  cp "$1" "$program"

  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  export QT_QPA_PLATFORM=xcb
  unset VCL_SHOW_COMMAND
}

# Runs a helper (a window manager, a clipboard owner) on the display until
# the test ends.
start_helper() {
  "$@" &
  helper_pids+=($!)
}

# Starts openbox on the display and waits until it has taken the screen.
start_window_manager() {
  start_helper openbox --sm-disable --config-file /dev/null
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the window manager did not start"
}

# Started from another current directory: the settings live beside the program.
start_program() {
  (cd "$work/current" && exec "$program") &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "Tavimor V1.5" | head -n1) \
    || fail "the main window did not appear"
  sleep 1
}

# Sends the close request and waits until the program has ended by itself.
close_program() {
  "$send_close_request" "$window" || fail "cannot send the close request"
  for _ in $(seq 300); do
    state=$(ps -o stat= -p "$program_pid" 2>/dev/null || true)
    case "$state" in ""|Z*) break ;; esac
    sleep 0.1
  done
  case "$state" in ""|Z*) ;; *) fail "the program did not end after the close request" ;; esac
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

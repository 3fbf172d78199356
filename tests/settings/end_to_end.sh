#!/usr/bin/env bash
# The real program on a private X display, started from a folder of its own:
# details typed in, the window closed by a close request as a window manager
# sends it, then started and closed again, which must write back the same
# details it restored.
# Usage: end_to_end.sh <velnort> <send_close_request>
set -euo pipefail

program=$1
send_close_request=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/velnort-settings-e2e-XXXXXX")
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/program" "$work/current"
# A runtime folder of its own, so a copy of the program the user is running
# (same file name, same single-instance marker) cannot stop this one.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp "$program" "$work/program/velnort"

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset VCL_SHOW_COMMAND

# Started from another current directory: the settings live beside the program.
start_program() {
  (cd "$work/current" && exec "$work/program/velnort") &
  program_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "Tavimor V1.5" | head -n1) \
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

start_program
# Window-relative centres of the boxes on the submission tab.
click 480 67;  xdotool type --delay 20 "Example Site"
click 480 90;  xdotool key ctrl+a; xdotool type --delay 20 "http://www.example.cn/"
click 480 113; xdotool type --delay 20 "web@example.cn"
click 480 136; xdotool type --delay 20 "Li Lei"
click 400 159; xdotool key Down Down Down
click 446 228; xdotool type --delay 20 "first line"; xdotool key Return; xdotool type --delay 20 "second line"
close_program

expected_info=$(printf 'Example Site\r\nhttp://www.example.cn/\r\nweb@example.cn\r\nLi Lei\r\n3\r\n' | od -An -c)
expected_memo=$(printf 'first line\r\nsecond line' | od -An -c)
[ "$(od -An -c "$work/program/postinfo.ini")" = "$expected_info" ] \
  || fail "postinfo.ini after the first close: $(od -c "$work/program/postinfo.ini")"
[ "$(od -An -c "$work/program/postmemo.ini")" = "$expected_memo" ] \
  || fail "postmemo.ini after the first close: $(od -c "$work/program/postmemo.ini")"
[ -z "$(ls -A "$work/current")" ] || fail "files written to the current directory: $(ls -A "$work/current")"
cp "$work/program/postinfo.ini" "$work/postinfo.first"
cp "$work/program/postmemo.ini" "$work/postmemo.first"

# The second close writes what the boxes hold, so the same bytes mean that
# every detail was restored.
start_program
close_program
cmp "$work/postinfo.first" "$work/program/postinfo.ini" || fail "postinfo.ini changed: details not restored"
cmp "$work/postmemo.first" "$work/program/postmemo.ini" || fail "postmemo.ini changed: description not restored"
[ "$(ls "$work/program")" = "$(printf 'postinfo.ini\npostmemo.ini\nvelnort')" ] \
  || fail "unexpected files beside the program: $(ls "$work/program")"
echo "settings end-to-end: passed"

#!/usr/bin/env bash
# The real program on a private X display with a window manager: three lines
# on the X clipboard pasted with Ctrl+V into the title box, which keeps the
# first; the close writes five good lines, and the next start reads them back
# and writes the same bytes again.
# Usage: paste_end_to_end.sh <velnort> <send_close_request>
set -euo pipefail

. "$(dirname "$0")/../support/program_on_x.sh"
program_on_x_begin "$1" "$2" paste-e2e

start_window_manager

printf 'First\nSecond\r\nThird' >"$work/clipboard"
start_helper xclip -quiet -selection clipboard "$work/clipboard"

start_program
# The title box's centre, relative to the window.
click 480 67
xdotool key ctrl+v
close_program

expected=$(printf 'First\r\nhttp://\r\n\r\n\r\n0\r\n' | od -An -c)
[ "$(od -An -c "$work/program/postinfo.ini")" = "$expected" ] \
  || fail "postinfo.ini after the paste: $(od -c "$work/program/postinfo.ini")"
cp "$work/program/postinfo.ini" "$work/postinfo.first"

start_program
close_program
cmp "$work/postinfo.first" "$work/program/postinfo.ini" || fail "postinfo.ini changed: details not restored"
echo "paste end-to-end: passed"

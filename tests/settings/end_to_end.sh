#!/usr/bin/env bash
# The real program on a private X display, started from a folder of its own:
# details typed in, the window closed by a close request as a window manager
# sends it, then started and closed again, which must write back the same
# details it restored.
# Usage: end_to_end.sh <velnort> <send_close_request>
set -euo pipefail

. "$(dirname "$0")/../support/program_on_x.sh"
program_on_x_begin "$1" "$2" settings-e2e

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
[ "$(LC_ALL=C ls "$work/program")" = "$(printf 'postinfo.ini\npostmemo.ini\n%s' "$(basename "$program")")" ] \
  || fail "unexpected files beside the program: $(ls "$work/program")"
echo "settings end-to-end: passed"

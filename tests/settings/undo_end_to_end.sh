#!/usr/bin/env bash
# The real program on a private X display with a window manager: pastes cut
# at their line break, from the clipboard (Ctrl+V) and from the selection
# (middle button), each undone with Ctrl+Z and done again with Ctrl+Y; a
# long description cleared with Ctrl+A and Delete and brought back with
# Ctrl+Z. The close writes what the boxes then show.
# Usage: undo_end_to_end.sh <velnort> <send_close_request>
set -euo pipefail

. "$(dirname "$0")/../support/program_on_x.sh"
program_on_x_begin "$1" "$2" undo-e2e

start_window_manager

printf 'X\nY' >"$work/clipboard"
start_helper xclip -quiet -selection clipboard "$work/clipboard"
printf 'P\r\nQ' >"$work/selection"
start_helper xclip -quiet -selection primary "$work/selection"
# One line of 19,998 bytes, held in pieces by the description box.
description=$(printf 'abcdefgh %.0s' $(seq 2222))
printf '%s' "$description" >"$work/program/postmemo.ini"

start_program
# Centres of the boxes, relative to the window.
title=(480 67) email=(480 113) name=(480 136) description_box=(480 230)
# A click into a box, taken before the keys that follow.
click_into() { click "$@"; sleep 0.3; }

click_into "${title[@]}"
xdotool type --delay 50 abc
xdotool key ctrl+v ctrl+z  # abcX, then abc

click_into "${email[@]}"
xdotool key ctrl+v ctrl+z ctrl+y  # X, empty, X again

click_into "${name[@]}"
xdotool type --delay 50 Li
xdotool mousemove --window "$window" "${name[@]}" click 2  # LiP
xdotool key ctrl+z ctrl+y  # Li, LiP again

click_into "${description_box[@]}"
xdotool key ctrl+a Delete ctrl+z
sleep 0.5
close_program

expected=$(printf 'abc\r\nhttp://\r\nX\r\nLiP\r\n0\r\n' | od -An -c)
[ "$(od -An -c "$work/program/postinfo.ini")" = "$expected" ] \
  || fail "postinfo.ini after the pastes and undos: $(od -c "$work/program/postinfo.ini")"
[ "$(cat "$work/program/postmemo.ini")" = "$description" ] \
  || fail "postmemo.ini holds $(wc -c <"$work/program/postmemo.ini") bytes, not the description back"
echo "undo end-to-end: passed"

#!/usr/bin/env bash
# The real program on a private X display, started from folders whose names
# code page 936 cannot show (Latin letters outside it, an emoji, bytes that
# are no UTF-8): the details saved beside it come back at the start, and the
# close writes them back there, so the window closes and the files keep
# their bytes.
# Usage: odd_folder_end_to_end.sh <velnort> <send_close_request>
set -euo pipefail

. "$(dirname "$0")/../support/program_on_x.sh"
program_on_x_begin "$1" "$2" settings-odd-folder

# The program is started as $program, in $work/program; a link there leads to
# the folder of the case, which is the folder the program finds itself in.
mv "$work/program" "$work/real"
file=$(basename "$program")
for name in 'latin-Ærø' $'\U0001F600' $'\xff\xfe'; do
  folder="$work/$name"
  mkdir "$folder"
  cp "$work/real/$file" "$folder/$file"
  printf 'Odd Folder Site\r\nhttp://www.example.cn/\r\nweb@example.cn\r\nLi Lei\r\n3\r\n' >"$folder/postinfo.ini"
  printf 'first line\r\nsecond line' >"$folder/postmemo.ini"
  cp "$folder/postinfo.ini" "$work/postinfo.first"
  cp "$folder/postmemo.ini" "$work/postmemo.first"
  ln -sfn "$folder" "$work/program"

  start_program
  close_program
  cmp "$work/postinfo.first" "$folder/postinfo.ini" \
    || fail "postinfo.ini in $(printf %q "$name"): details not restored: $(od -c "$folder/postinfo.ini")"
  cmp "$work/postmemo.first" "$folder/postmemo.ini" \
    || fail "postmemo.ini in $(printf %q "$name"): description not restored: $(od -c "$folder/postmemo.ini")"
  [ "$(ls "$folder")" = "$(printf 'postinfo.ini\npostmemo.ini\n%s' "$file")" ] \
    || fail "unexpected files beside the program in $(printf %q "$name"): $(ls "$folder")"
  rm -f "$work/program"
done
[ -z "$(ls -A "$work/current")" ] || fail "files written to the current directory: $(ls -A "$work/current")"
echo "settings in folders the code page cannot show: passed"

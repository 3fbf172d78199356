#!/usr/bin/env bash
# Screenshots of the main window on each of its three tabs, taken under a
# virtual X server: tab1.png, tab2.png, tab3.png in the given folder.
# Usage: scripts/screenshots.sh <output folder> [program, default build/app/velnort]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <output folder> [program]" >&2
  exit 2
fi
out=$(realpath -m "$1")
program=$(realpath "${2:-$(dirname "$0")/../build/app/velnort}")

# Re-run this script inside its own virtual X server.
if [ -z "${SCREENSHOTS_XVFB:-}" ]; then
  exec env SCREENSHOTS_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$out" "$program"
fi

mkdir -p "$out"
# The program keeps its settings beside itself; work on a copy so that the
# screenshots show a first start and leave no files behind.
workdir=$(mktemp -d)
cp "$program" "$workdir/"
cd "$workdir"
QT_QPA_PLATFORM=xcb "./$(basename "$program")" &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavimor V1.5$' | head -n 1)
sleep 1
# The tab headers sit side by side at the top left, each about 97 pixels
# wide (six characters of caption and the tab's margins).
read -r x y < <(xdotool getwindowgeometry --shell "$window" |
  awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
for i in 0 1 2; do
  xdotool mousemove $(( x + 48 + 97 * i )) $(( y + 12 )) click 1
  sleep 0.5
  import -window "$window" "$out/tab$(( i + 1 )).png"
done
# A missed tab shows as two equal pictures.
if cmp -s "$out/tab1.png" "$out/tab2.png" || cmp -s "$out/tab2.png" "$out/tab3.png"; then
  echo "the tabs did not change between screenshots" >&2
  exit 1
fi
echo "screenshots in $out"

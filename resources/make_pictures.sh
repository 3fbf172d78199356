#!/usr/bin/env bash
# Remakes the main window's pictures with ImageMagick. The results are kept in
# the repository; run this only to change them.
#   logo.jpg      66x46   the maker's logo on the guide tab
#   credit.jpg    188x18  the credit line on the guide tab
#   velnort.ico   the program icon: 16-colour images of 16x16 and 32x32
#   glyph_*.bmp   the speed buttons' pictures: two 16x16 states side by side,
#                 normal on the left, disabled on the right
set -euo pipefail
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

convert -size 66x46 gradient:'#1c4f9c'-'#5fa8e8' \
  -fill white -font "$FONT" -pointsize 30 -gravity center -annotate +0-3 'T' \
  -fill '#ffd24a' -pointsize 9 -annotate +0+15 'Tavimor' \
  -quality 92 logo.jpg

convert -size 188x18 xc:'#f0f0f0' \
  -fill '#1c4f9c' -font "$FONT" -pointsize 10 -gravity center \
  -annotate +0+0 'Tavimor V1.5  www.example.com' \
  -quality 92 credit.jpg

# The icon: a blue disc with a white upward arrow (a site sent up to the engines).
icon_image() {
  local size=$1 out=$2 s=$(( $1 - 1 )) c=$(( $1 / 2 ))
  convert -size "${size}x${size}" xc:none \
    -fill '#1c4f9c' -stroke '#0c2f6c' -draw "circle $c,$c $c,0" \
    -fill white -stroke none \
    -draw "polygon $c,$(( size / 6 )) $(( size * 5 / 6 )),$(( size / 2 )) $(( size / 6 )),$(( size / 2 ))" \
    -draw "rectangle $(( size * 3 / 8 )),$(( size / 2 )) $(( size * 5 / 8 - 1 )),$(( s - size / 6 ))" \
    -colors 16 "$out"
}
icon_image 16 icon16.png
icon_image 32 icon32.png
convert icon16.png icon32.png -colors 16 velnort.ico
rm icon16.png icon32.png

# glyph <name> <draw commands for the normal state>
glyph() {
  local name=$1; shift
  convert -size 16x16 xc:'#c0c0c0' "$@" normal.png
  # Disabled state: the shape flattened to grey, with a white shadow.
  convert normal.png -fill '#c0c0c0' -opaque '#c0c0c0' -colorspace gray \
    -threshold 70% -negate -background '#c0c0c0' -alpha shape \
    \( +clone -fill white -colorize 100 -roll +1+1 \) \
    \( -clone 0 -fill '#808080' -colorize 100 \) -delete 0 \
    -background '#c0c0c0' -flatten disabled.png
  convert normal.png disabled.png +append -type truecolor "BMP3:glyph_${name}.bmp"
  rm normal.png disabled.png
}

# Select all: two ticked boxes.
glyph selectall -fill white -stroke black \
  -draw 'rectangle 1,1 7,7' -draw 'rectangle 8,8 14,14' \
  -stroke '#007000' -strokewidth 2 -fill none \
  -draw 'polyline 2,4 4,6 7,2' -draw 'polyline 9,11 11,13 14,9'
# Invert: one ticked box, one empty, with a swap arrow.
glyph invert -fill white -stroke black \
  -draw 'rectangle 1,1 7,7' -draw 'rectangle 8,8 14,14' \
  -stroke '#007000' -strokewidth 2 -fill none -draw 'polyline 2,4 4,6 7,2' \
  -stroke '#a00000' -strokewidth 1 -draw 'line 10,3 14,3' -draw 'line 12,1 14,3' -draw 'line 12,5 14,3'
# Single: one arrow.
glyph single -fill '#1c4f9c' -stroke none \
  -draw 'polygon 3,6 9,6 9,2 15,8 9,14 9,10 3,10'
# Batch: two arrows.
glyph batch -fill '#1c4f9c' -stroke none \
  -draw 'polygon 1,6 5,6 5,2 10,8 5,14 5,10 1,10' \
  -draw 'polygon 7,6 10,6 10,2 15,8 10,14 10,10 7,10'
# Stop: a red square.
glyph stop -fill '#c00000' -stroke '#600000' -draw 'rectangle 3,3 12,12'
# Results: a page with lines.
glyph results -fill white -stroke black -draw 'rectangle 3,1 12,14' \
  -stroke '#1c4f9c' -draw 'line 5,4 10,4' -draw 'line 5,7 10,7' -draw 'line 5,10 10,10'
# Visit: a globe.
glyph visit -fill '#5fa8e8' -stroke '#1c4f9c' -draw 'circle 7,7 7,1' \
  -fill none -draw 'ellipse 7,7 3,6 0,360' -draw 'line 1,7 13,7'

#!/usr/bin/env bash
# Regenerates the status bar icons of the Veltrane main window.
#
#   calc.png   Calculate Times        alarm.png  Alarm Set
#   props.png  Set Clock Properties   log.png    Logbook
#   exit.png   Exit
#
# Every icon is drawn with ImageMagick primitives on an 80x80 transparent
# canvas (4x the final size) and reduced to 20x20 with a box filter, so
# shapes that sit on the 4 px grid stay perfectly crisp and curves get
# clean anti-aliasing.  Flat style: 1 px (#303030) outline at final size.
#
# Coordinates are written in final-size units through three helpers:
#   R x0 y0 x1 y1   rectangle covering final pixels x0..x1, y0..y1 (inclusive)
#   C cx cy r       circle, centre/radius given in final-pixel edge units
#   P x,y x,y ...   polygon, vertices given in final-pixel edge units
# (edge units: 0 = left/top edge of the icon, 20 = right/bottom edge).
#
# Usage: ./make-icons.sh      (writes the PNGs next to this script)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

if command -v magick >/dev/null 2>&1; then IM=(magick); else IM=(convert); fi

OUT='#303030'   # outline

# edge unit -> 80x80 draw coordinate (ImageMagick puts pixel centres on integers)
e() { awk -v v="$1" 'BEGIN { printf "%g", v * 4 - 0.5 }'; }

R() { echo "rectangle $(( $1 * 4 )),$(( $2 * 4 )) $(( $3 * 4 + 3 )),$(( $4 * 4 + 3 ))"; }
C() {
    local cx cy px
    cx=$(e "$1"); cy=$(e "$2"); px=$(awk -v c="$cx" -v r="$3" 'BEGIN { printf "%g", c + r * 4 }')
    echo "circle $cx,$cy $px,$cy"
}
P() {
    local s="polygon" v
    for v in "$@"; do s+=" $(e "${v%,*}"),$(e "${v#*,}")"; done
    echo "$s"
}

# render NAME DRAW-ARGS...   (DRAW-ARGS are -fill/-draw/... options)
render() {
    local name=$1; shift
    "${IM[@]}" -size 80x80 xc:none "$@" \
        -filter Box -resize 20x20 \
        -define png:color-type=6 "PNG32:$name"
}

# ---------------------------------------------------------------- calc.png
# Pocket calculator: slate body, green display strip, 3x3 keys.
render calc.png \
    -fill "$OUT"     -draw "roundrectangle 8,4 67,75 6,6" \
    -fill '#5f7286'  -draw "roundrectangle 12,8 63,71 3,3" \
    -fill "$OUT"     -draw "$(R 4 3 14 7)" \
    -fill '#bde3a4'  -draw "$(R 5 4 13 6)" \
    -fill '#4f7a45'  -draw "$(R 10 5 12 5)" \
    -fill '#f4f6f8'  -draw "$(R 4 9 6 10)"  -draw "$(R 8 9 10 10)"  -draw "$(R 12 9 14 10)" \
                     -draw "$(R 4 12 6 13)" -draw "$(R 8 12 10 13)" -draw "$(R 12 12 14 13)" \
                     -draw "$(R 4 15 6 16)" -draw "$(R 8 15 10 16)" \
    -fill '#f28c28'  -draw "$(R 12 15 14 16)"

# --------------------------------------------------------------- alarm.png
# Alarm clock: two gold bells on top, red case, white face, hands, legs.
render alarm.png \
    -fill "$OUT"     -draw "$(R 6 16 6 17)" -draw "$(R 5 17 5 19)" \
                     -draw "$(R 15 16 15 17)" -draw "$(R 16 17 16 19)" \
    -fill "$OUT"     -draw "$(R 10 2 10 4)" -draw "$(R 9 2 11 2)" \
    -fill "$OUT"     -draw "$(C 5 6 3.5)"  -draw "$(C 16 6 3.5)" \
    -fill '#f0b62c'  -draw "$(C 5 6 2.5)"  -draw "$(C 16 6 2.5)" \
    -fill "$OUT"     -draw "$(C 10.5 11.5 6.5)" \
    -fill '#d7392b'  -draw "$(C 10.5 11.5 5.5)" \
    -fill '#ffffff'  -draw "$(C 10.5 11.5 4.5)" \
    -fill "$OUT"     -draw "$(R 10 8 10 11)" -draw "$(R 10 11 13 11)"

# --------------------------------------------------------------- props.png
# Gear wheel with eight teeth and a through hole.
teeth() {   # teeth HALF-WIDTH OUTER-RADIUS  (edge units)
    local a s=""
    for a in 0 45 90 135; do
        s+="push graphic-context translate $(e 10),$(e 10) rotate $a "
        s+="rectangle $(awk -v w="$1" -v r="$2" 'BEGIN{printf "%g,%g %g,%g", -w*4+0.5, -r*4+0.5, w*4-0.5, r*4-0.5}') "
        s+="pop graphic-context "
    done
    echo "$s"
}
render props.png \
    -fill "$OUT"     -draw "$(teeth 2 10)" -draw "$(C 10 10 7.2)" \
    -fill '#4f86c6'  -draw "$(teeth 1 9)" -draw "$(C 10 10 6.2)" \
    -fill "$OUT"     -draw "$(C 10 10 3.2)" \
    \( -size 80x80 xc:none -fill black -draw "$(C 10 10 2.2)" \) \
    -compose DstOut -composite -compose Over

# ----------------------------------------------------------------- log.png
# Open logbook: cover, two ruled pages, red ribbon bookmark at the spine.
render log.png \
    -fill "$OUT"     -draw "$(R 0 4 19 18)" \
    -fill '#3f6fa8'  -draw "$(R 1 5 18 17)" \
    -fill "$OUT"     -draw "$(R 2 2 17 15)" \
    -fill '#ffffff'  -draw "$(R 3 3 8 14)" -draw "$(R 11 3 16 14)" \
    -fill '#8fa6c0'  -draw "$(R 4 5 7 5)"  -draw "$(R 12 5 15 5)" \
                     -draw "$(R 4 7 7 7)"  -draw "$(R 12 7 15 7)" \
                     -draw "$(R 4 9 7 9)"  -draw "$(R 12 9 15 9)" \
                     -draw "$(R 4 11 7 11)" -draw "$(R 12 11 15 11)" \
    -fill "$OUT"     -draw "$(R 8 15 11 19)" \
    -fill '#d7392b'  -draw "$(R 9 15 10 18)"

# ---------------------------------------------------------------- exit.png
# Open door (hinged left, swung towards the viewer) with a green arrow out.
render exit.png \
    -fill "$OUT"     -draw "$(R 2 2 12 18)" \
    -fill '#6b7a8a'  -draw "$(R 3 3 11 18)" \
    -fill "$OUT"     -draw "$(P 2.5,2.5 9,0.5 9,20 2.5,19)" \
    -fill '#c98a48'  -draw "$(P 3.5,3.3 8,1.9 8,18.7 3.5,18)" \
    -fill "$OUT"     -draw "$(R 6 10 6 11)" \
    -fill "$OUT"     -draw "$(P 8,9 14,9 14,5.5 19.8,11 14,16.5 14,13 8,13)" \
    -fill '#33a852'  -draw "$(P 9,10 15,10 15,8 18.3,11 15,14 15,12 9,12)"

echo "icons written to $(pwd)"

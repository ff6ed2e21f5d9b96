#!/usr/bin/env bash
# Draws the icons of the main dialog into Resources/ with ImageMagick (convert).
# Each picture is drawn at four times its size and scaled down, which gives smooth edges.
set -euo pipefail
cd "$(dirname "$0")/../Resources"

big=96 # drawing size of the 24 x 24 icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Cuts a drawing to a circle of the full size and scales it to 24 x 24.
circle() {
    convert "$1" \( -size ${big}x${big} xc:none -fill white -draw "circle 47.5,47.5 47.5,2" \) \
        -alpha set -compose DstIn -composite \
        -stroke '#00000060' -strokewidth 3 -fill none -draw "circle 47.5,47.5 47.5,3" \
        -filter Lanczos -resize 24x24 -strip PNG32:"$2"
}

# Flag of the United Kingdom: blue field, white and red saltires, white and red cross.
convert -size ${big}x${big} xc:'#012169' \
    -stroke white -strokewidth 18 -draw "line 0,0 95,95" -draw "line 95,0 0,95" \
    -stroke '#C8102E' -strokewidth 6 -draw "line 0,0 95,95" -draw "line 95,0 0,95" \
    -stroke none -fill white -draw "rectangle 36,0 59,95" -draw "rectangle 0,36 95,59" \
    -fill '#C8102E' -draw "rectangle 41,0 54,95" -draw "rectangle 0,41 95,54" \
    "$tmp/en.png"
circle "$tmp/en.png" en.png

# Flag of Russia: white, blue and red stripes.
convert -size ${big}x${big} xc:white \
    -fill '#0039A6' -draw "rectangle 0,32 95,63" \
    -fill '#D52B1E' -draw "rectangle 0,64 95,95" \
    "$tmp/ru.png"
circle "$tmp/ru.png" ru.png

# Green circle with a white plus; red circle with a white minus.
convert -size ${big}x${big} xc:none -fill '#3a9d23' -stroke '#23661a' -strokewidth 4 \
    -draw "circle 47.5,47.5 47.5,4" -stroke none -fill white \
    -draw "rectangle 24,40 71,55" -draw "rectangle 40,24 55,71" \
    -filter Lanczos -resize 24x24 -strip PNG32:plus.png
convert -size ${big}x${big} xc:none -fill '#d7261e' -stroke '#8e1510' -strokewidth 4 \
    -draw "circle 47.5,47.5 47.5,4" -stroke none -fill white \
    -draw "rectangle 24,40 71,55" \
    -filter Lanczos -resize 24x24 -strip PNG32:minus.png

# A page with a folded corner and lines of text.
convert -size ${big}x${big} xc:none \
    -fill white -stroke '#555555' -strokewidth 4 \
    -draw "polygon 16,4 62,4 80,22 80,92 16,92" \
    -fill '#d8d8d8' -draw "polygon 62,4 62,22 80,22" \
    -stroke '#3070c0' -strokewidth 5 \
    -draw "line 26,36 70,36" -draw "line 26,48 70,48" -draw "line 26,60 70,60" -draw "line 26,72 56,72" \
    -filter Lanczos -resize 24x24 -strip PNG32:report.png

# A small spreadsheet: a header row and a grid of cells.
convert -size ${big}x${big} xc:none \
    -fill white -stroke '#2f6b2f' -strokewidth 4 -draw "rectangle 6,12 89,85" \
    -fill '#7cc47c' -stroke none -draw "rectangle 8,14 87,32" \
    -stroke '#2f6b2f' -strokewidth 3 \
    -draw "line 6,33 89,33" -draw "line 6,51 89,51" -draw "line 6,69 89,69" \
    -draw "line 34,12 34,85" -draw "line 62,12 62,85" \
    -filter Lanczos -resize 24x24 -strip PNG32:table.png

# An orange gear wheel: twelve teeth round a ring with a hole. The outline is computed by awk: for each
# tooth two points on the outer radius and two on the root radius.
gear=$(awk 'BEGIN {
    pi = atan2(0, -1); n = 12; c = 47.5
    for (i = 0; i < n; i++) {
        a = 2 * pi * i / n; w = pi / n
        printf "%.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f ",
            c + 34 * cos(a - 0.55 * w), c + 34 * sin(a - 0.55 * w),
            c + 45 * cos(a - 0.32 * w), c + 45 * sin(a - 0.32 * w),
            c + 45 * cos(a + 0.32 * w), c + 45 * sin(a + 0.32 * w),
            c + 34 * cos(a + 0.55 * w), c + 34 * sin(a + 0.55 * w)
    }
}')
convert -size ${big}x${big} xc:none -fill '#f28c1c' -stroke '#b35f00' -strokewidth 3 \
    -draw "polygon $gear" "$tmp/gear.png"
convert "$tmp/gear.png" \( -size ${big}x${big} xc:none -fill white -draw "circle 47.5,47.5 47.5,33" \) \
    -compose DstOut -composite \
    -fill none -stroke '#b35f00' -strokewidth 3 -draw "circle 47.5,47.5 47.5,33" \
    -filter Lanczos -resize 24x24 -strip PNG32:icon-settings.png

# Warning sign for the status line: an orange triangle with an exclamation mark, one 32 x 32 image
# with 32 bits per pixel in a Windows icon file.
convert -size 128x128 xc:none \
    -fill '#f7a51c' -stroke '#a65c00' -strokewidth 6 -draw "polygon 64,8 122,116 6,116" \
    -stroke none -fill '#3a2a00' \
    -draw "roundrectangle 56,40 72,88 6,6" -draw "circle 64,102 64,93" \
    -filter Lanczos -resize 32x32 -strip PNG32:"$tmp/excl.png"
convert "$tmp/excl.png" -define icon:auto-resize=32 excl.ico

#!/usr/bin/env bash
# Takes a picture of the HTML report of the example chromatograms for the documentation (docs/report.png): the
# report page is made as the "Report" button makes it, with the example database, and headless Chromium draws it.
# Usage: tools/reportscreenshot.sh [build folder]   (default build/, configured and built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/tools/reportpage" ] || [ ! -f "$build/examples/petrol-1.stg" ]; then
    cmake -S . -B "$build"
    cmake --build "$build" -j"$(nproc)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/Merivex/Tolvar24" "$work/config" "$work/tmp"
cp examples/corvale.dat "$work/data/Merivex/Tolvar24/corvale.dat"
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
    "$build/tools/reportpage" "$work/report.htm" "$build"/examples/petrol-*.stg >/dev/null 2>&1
test -s "$work/report.htm"

mkdir -p docs
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=1000,2400 --screenshot="$PWD/docs/report.png" "file://$work/report.htm" 2>/dev/null
echo "docs/report.png"

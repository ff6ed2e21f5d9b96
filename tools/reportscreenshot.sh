#!/usr/bin/env bash
# Takes a picture of the HTML report page for the documentation (docs/report.png): the report test writes its
# sample page (three chromatograms, carbon tables, peaks, octane numbers) and headless Chromium draws it.
# Usage: tools/reportscreenshot.sh [build folder]   (default build/, configured and built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/tests/tst_report" ]; then
    cmake -S . -B "$build"
    cmake --build "$build" -j"$(nproc)" --target tst_report
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
CORVALE_REPORT_COPY="$work/report.htm" QT_QPA_PLATFORM=offscreen "$build/tests/tst_report" pageContents >/dev/null
test -s "$work/report.htm"

mkdir -p docs
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=1000,1500 --screenshot="$PWD/docs/report.png" "file://$work/report.htm" 2>/dev/null
echo "docs/report.png"

#!/usr/bin/env bash
# Takes a picture of the main dialog for the documentation (docs/screenshot.png): runs corvale under Xvfb on
# example chromatograms with the example component database, grabs the screen and cuts out the window.
# Usage: tools/screenshot.sh [build folder] [chromatogram files...]
#   build folder: default build/, configured and built when corvale is missing there;
#   chromatograms: default the example files of the build folder (build/examples/*.stg).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
if [ ! -x "$build/ui/corvale" ]; then
    cmake -S . -B "$build"
    cmake --build "$build" -j"$(nproc)"
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    shopt -s nullglob
    files=("$build"/examples/*.stg)
    shopt -u nullglob
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "no example chromatograms: give their paths after the build folder" >&2
    exit 1
fi
program=$(realpath "$build/ui/corvale")
for i in "${!files[@]}"; do
    files[$i]=$(realpath "${files[$i]}")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program reads its database from the per-user data folder; give it the example one in a private place.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DATA_HOME/Merivex/Tolvar24" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -f examples/corvale.dat ]; then
    cp examples/corvale.dat "$XDG_DATA_HOME/Merivex/Tolvar24/corvale.dat"
fi

width=1280
height=1024
cat >"$work/shoot.sh" <<SCRIPT
set -eu
"$program" ${files[*]@Q} >"$work/corvale.log" 2>&1 &
pid=\$!
sleep 4
import -window root "$work/screen.png"
kill \$pid
wait \$pid 2>/dev/null || true
SCRIPT
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash "$work/shoot.sh"

# The window is a square of 0.85 times the screen's height, centred on the screen.
side=$((height * 85 / 100))
mkdir -p docs
convert "$work/screen.png" -crop "${side}x${side}+$(((width - side) / 2))+$(((height - side) / 2))" +repage \
    docs/screenshot.png
echo "docs/screenshot.png"

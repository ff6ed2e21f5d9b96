#!/usr/bin/env bash
# Installs what Corvale needs, builds it and starts it on the bundled example data: the example chromatograms
# (written into build/examples by the build) and the example component database. The program reads its database
# from a copy under build/run-data, so a database the user already has is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build

data=$PWD/build/run-data
mkdir -p "$data/Merivex/Tolvar24"
cp examples/corvale.dat "$data/Merivex/Tolvar24/corvale.dat"
chromatograms=("$PWD"/build/examples/petrol-*.stg)

if [ -n "${DISPLAY:-}" ]; then
    XDG_DATA_HOME="$data" build/ui/corvale "${chromatograms[@]}"
else
    # No display: run on a virtual one long enough to show the results, and keep a picture of the window.
    shot=$PWD/build/corvale-run.png
    XDG_DATA_HOME="$data" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        "$0" "${@:2}" & pid=$!
        sleep 6
        import -window root "$1"
        kill $pid' build/ui/corvale "$shot" "${chromatograms[@]}"
    echo "No display was found: Corvale ran on a virtual display; its window is in $shot"
fi

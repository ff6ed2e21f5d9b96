#!/usr/bin/env bash
# Installs what Corvale needs, builds it and runs it on the bundled example data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
echo "The main dialog is not built yet: this build holds the chromatogram reader only."

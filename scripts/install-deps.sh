#!/usr/bin/env bash
# Installs everything Corvale needs to build, run and test, from Debian's packages.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
    ca-certificates cmake make g++ clang libclang-rt-14-dev \
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5xmlpatterns5-dev \
    qt5-style-plugin-cleanlooks qttranslations5-l10n \
    python3 python3-olefile libgsf-bin \
    xvfb xauth x11-apps imagemagick fonts-dejavu-core \
    chromium

#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and renders the built-in demo
# through it: writes the dry and the boosted phrase into ./out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target Grimlift grimlift-render grimlift_lv2
mkdir -p out
cd out
exec ../build/release/tools/render/grimlift-render "$@"

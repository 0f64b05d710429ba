#!/usr/bin/env bash
# Measures Grimlift (its VST 2, LV2, CLAP and VST 3 builds) next to the
# two-lane floor kernel and next to a few other VST 2.4 plug-ins (Debian's
# dpf-plugins-vst, installed here), and prints the machine and the tables
# that README.md's "Speed" section shows. Any further plug-in binaries given
# as arguments are measured as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if ! dpkg-query -W -f='${Status}' dpf-plugins-vst 2>/dev/null | grep -q '^install ok installed$'; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends dpf-plugins-vst >/dev/null
fi

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j "$(nproc)" --target grimlift-bench-plugin

peers=()
for name in SoulForce 3BandEQ PingPongPan; do
  for dir in /usr/lib/vst /usr/lib/x86_64-linux-gnu/vst; do
    if [ -f "$dir/$name-vst.so" ]; then peers+=("$dir/$name-vst.so"); break; fi
  done
done

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n1), $(nproc) cores"
build/bench/tools/bench/grimlift-bench-plugin "${peers[@]}" "$@"

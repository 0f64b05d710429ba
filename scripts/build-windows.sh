#!/usr/bin/env bash
# Cross-builds the 64-bit Windows plug-ins on Debian 12 with mingw-w64:
# leaves build/windows/plugins/Grimlift.dll (VST 2), Grimlift.clap (CLAP)
# and the VST 3 bundle build/windows/plugins/Grimlift.vst3/. Installs what
# is missing.
#
#   bash scripts/build-windows.sh                     the plug-ins
#   bash scripts/build-windows.sh --test              the plug-ins and the Windows tests, run under Wine
#   bash scripts/build-windows.sh --native DIR ...    take the build-time tools (and, with
#                                                     --test, the Linux plug-in to compare
#                                                     with) from the native build in DIR
set -euo pipefail
cd "$(dirname "$0")/.."

test=0
native=""
while [ $# -gt 0 ]; do
  case "$1" in
    --test) test=1 ;;
    --native) native=$(realpath -m "${2:?--native needs a folder}"); shift ;;
    *) echo "usage: $0 [--test] [--native DIR]" >&2; exit 2 ;;
  esac
  shift
done

# The native side (font baker, Linux plug-in) needs the Linux build's packages.
bash scripts/install-deps.sh
packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev)
if [ "$test" -eq 1 ]; then packages+=(wine wine64 xvfb xauth xdotool); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=build/windows
# Optimised as the Linux build is (-O2), without its DWARF debug data, which
# Windows debuggers do not read: the DLL is under a quarter of the size
# (1.5 MB) and the build takes a fifth less time.
# No path of this checkout lands in the DLL (-ffile-prefix-map), so that
# any checkout of the same sources builds the same bytes.
release_flags="-O2 -DNDEBUG -ffile-prefix-map=$PWD=."
options=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
         "-DCMAKE_C_FLAGS_RELEASE=$release_flags" "-DCMAKE_CXX_FLAGS_RELEASE=$release_flags")
# Warnings are errors when testing, as in the Linux test build; a plain
# build keeps the folder's setting, so that building the DLL alone after a
# test run (the release packages do) compiles nothing anew.
if [ "$test" -eq 1 ]; then options+=(-DGRIMLIFT_WERROR=ON); fi
# The native build: the one named, else the folder's setting (on a first
# configure, a native build inside the folder).
if [ -n "$native" ]; then options+=("-DGRIMLIFT_NATIVE_BUILD=$native"); fi
cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null

if [ "$test" -eq 0 ]; then
  cmake --build "$build" -j "$(nproc)" --target Grimlift grimlift_clap grimlift_vst3
  echo "Built $build/plugins/Grimlift.dll, Grimlift.clap and Grimlift.vst3/"
  exit 0
fi

cmake --build "$build" -j "$(nproc)"
prefix=$(realpath -m "$build/wine")
# The Wine server of the test prefix ends with the tests, passed or not.
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

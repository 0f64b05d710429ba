#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a normal
# build, once under AddressSanitizer + UndefinedBehaviorSanitizer, the
# concurrency tests under ThreadSanitizer, and the fuzz targets for a
# bounded time; builds the release packages and checks them (with
# GRIMLIFT_REPRO=1 also that two builds give the same bytes). Fails when
# anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
configure() { cmake -S . -B "$1" -G Ninja -DGRIMLIFT_WERROR=ON "${@:2}" >/dev/null; }

echo "== normal build"
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== scripts/run.sh takes file names relative to where it is called"
bash scripts/run.sh >/dev/null
rm -f out/grimlift-demo-dry-grimlift.wav tests/run-check.wav
bash scripts/run.sh out/grimlift-demo-dry.wav >/dev/null
[ -f out/grimlift-demo-dry-grimlift.wav ] || { echo "run.sh: no out/grimlift-demo-dry-grimlift.wav" >&2; exit 1; }
(cd tests && bash ../scripts/run.sh ../out/grimlift-demo-dry.wav -o run-check.wav --set Tone=7 >/dev/null)
[ -f tests/run-check.wav ] || { echo "run.sh: -o run-check.wav from tests/ did not land in tests/" >&2; exit 1; }
rm -f tests/run-check.wav

echo "== Release build, and the chain's portable form against the bit-exact tests"
configure build/release-O3 -DCMAKE_BUILD_TYPE=Release
cmake --build build/release-O3 -j "$jobs"
configure build/portable -DCMAKE_BUILD_TYPE=Release -DGRIMLIFT_PORTABLE_LANES=ON
cmake --build build/portable -j "$jobs" --target vst2_host_tests
ctest --test-dir build/portable --output-on-failure -R 'AudioChain|HostileInput|SampleRates'

echo "== Windows build, tested under Wine against the Linux build"
bash scripts/build-windows.sh --test --native build/release

echo "== Release packages (GRIMLIFT_REPRO=1: built twice more and compared)"
bash scripts/package.sh
bash tests/package/check-packages.sh
bash tests/package/check-install.sh
if [ "${GRIMLIFT_REPRO:-0}" = 1 ]; then
  bash tests/package/check-reproducible.sh
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DGRIMLIFT_SANITIZE=address,undefined
cmake --build build/asan -j "$jobs"
# intercept_tls_get_addr=0: the plug-in's statically linked C++ runtime
# keeps dynamic thread-local blocks that this LeakSanitizer misreads at exit
# (its scan of them crashes); heap leaks are still found.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE no-asan

echo "== ThreadSanitizer (concurrency tests)"
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIMLIFT_SANITIZE=thread
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -L concurrency

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  bash scripts/fuzz.sh
fi
echo "All tests passed."

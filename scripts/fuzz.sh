#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a
# bounded time (FUZZ_SECONDS each, 60 by default). Fails on any crash,
# sanitizer report or unexpected exception. The grown corpus stays in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
dir=build/fuzz

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGRIMLIFT_FUZZ=ON >/dev/null
cmake --build "$dir" --target png_fuzzer png_fuzz_seeds vst_fuzzer -j "$(nproc)"

seeds=$dir/png-seeds
corpus=$dir/png-corpus
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$dir/artifacts"
"$dir/tests/fuzz/png_fuzz_seeds" "$seeds"

echo "== fuzzing the PNG decoder for ${seconds} s"
"$dir/tests/fuzz/png_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/png.dict -artifact_prefix="$dir/artifacts/" -print_final_stats=1 \
  "$corpus" "$seeds"

# The plug-in's host entries: random dispatcher, parameter and audio calls
# with guard-paged buffers, and host calls made from inside callbacks; a
# fifth of the inputs each drive the LV2, the CLAP and the VST 3 entries
# instead.
vst_corpus=$dir/vst-corpus
mkdir -p "$vst_corpus"
echo "== fuzzing the host entries for ${seconds} s"
"$dir/tests/fuzz/vst_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$dir/artifacts/vst-" -print_final_stats=1 "$vst_corpus"

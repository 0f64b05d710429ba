#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and renders the built-in demo
# through it: writes the dry and the boosted phrase into ./out/. Arguments go
# to grimlift-render; file names in them are taken relative to the folder
# the command was given in, as any command's are.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target Grimlift grimlift_vst3 grimlift_lv2 grimlift_clap grimlift-render

# The renderer runs in ./out/: every relative file name becomes absolute
# first. Options whose value is not a file keep it as it is.
args=()
value_is_file=1
only_files=0
for arg in "$@"; do
  if [ "$only_files" -eq 0 ] && [ "$value_is_file" -eq 1 ]; then
    case "$arg" in
      --) only_files=1 ;;
      --set|--set-normalized|--precision|--block) value_is_file=0 ;;
      --output=*|--plugin=*|--editor-png=*)
        name=${arg%%=*}; file=${arg#*=}
        [ -n "$file" ] && [ "${file#/}" = "$file" ] && file=$caller/$file
        arg=$name=$file ;;
      -*) ;;
      ?*) [ "${arg#/}" = "$arg" ] && arg=$caller/$arg ;;
    esac
  elif [ "$only_files" -eq 1 ]; then
    [ -n "$arg" ] && [ "${arg#/}" = "$arg" ] && arg=$caller/$arg
  else
    value_is_file=1
  fi
  args+=("$arg")
done

mkdir -p out
cd out
exec ../build/release/tools/render/grimlift-render ${args[@]+"${args[@]}"}

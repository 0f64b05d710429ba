#!/usr/bin/env bash
# Debian's Ardour 7, headless: a session with a fixed test signal on the
# master bus and Grimlift's VST 3 after it, exported by ardour7-export as
# 32-bit float, must equal the VST 2 build's render of the same signal
# (exported from a session without the plug-in) at the same normalised
# values, bit for bit. Skipped (with a message) where Ardour is missing.
#   ArdourExport.sh <Grimlift.vst3> <grimlift-render> <Grimlift.so> <same_audio> <scratch folder>
set -euo pipefail
bundle=$1 render=$2 vst2=$3 same=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)

scanner=""
for dir in /usr/lib/ardour7 /usr/lib/ardour8; do
  [ -x "$dir/ardour-vst3-scanner" ] && scanner=$dir/ardour-vst3-scanner && break
done
if ! command -v ardour7-lua >/dev/null || ! command -v ardour7-export >/dev/null || [ -z "$scanner" ]; then
  echo "skipped: no ardour7-lua, ardour7-export or ardour-vst3-scanner (apt-get install ardour)"
  exit 0
fi

rm -rf "$work"
mkdir -p "$work/home/.vst3" "$work/home/.config/ardour7/scripts"
# A home of Ardour's own: its plug-in cache, its scripts and ~/.vst3.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
ln -s "$(cd "$bundle" && pwd)" "$HOME/.vst3/Grimlift.vst3"
cp "$here/ardour/TestSignal.lua" "$XDG_CONFIG_HOME/ardour7/scripts/grimlift-test-signal.lua"
LD_LIBRARY_PATH=$(dirname "$scanner") "$scanner" --force "$HOME/.vst3/Grimlift.vst3" >"$work/scan.log" 2>&1 || true
grep -q "Found Plugin: Grimlift" "$work/scan.log" || { cat "$work/scan.log"; echo "the scanner did not find Grimlift"; exit 1; }

seconds=3
# Debian's ardour7-export (7.3) now and then aborts with a corrupted heap
# or hangs as its export starts, also for a session with nothing in it at
# all (about one run in five on a busy machine): an export that fails is
# run again, up to four times, each with a time limit.
# attempt WHAT LOG FOLDER COMMAND...: runs COMMAND (FOLDER, when not empty,
# removed before each run) until it succeeds.
attempt() {
  local what=$1 log=$2 folder=$3 rc
  shift 3
  for try in 1 2 3 4; do
    [ -z "$folder" ] || rm -rf "$folder"
    rc=0
    timeout 120 "$@" >"$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] && return 0
    echo "$what: attempt $try failed (exit $rc): $(tail -c 200 "$log" | tr '\n' ' ')"
  done
  cat "$log"
  echo "$what: failed four times"
  exit 1
}

# session name, rate, then Ardour's values (own units) and the VST 2 build's
# normalised values for the same setting.
export_session() {
  local name=$1 rate=$2
  shift 2
  attempt "$name: the session script" "$work/$name.log" "$work/$name" \
    ardour7-lua "$here/ardour/Session.lua" "$work/$name" "$rate" "$seconds" "$@"
  grep -q "session written" "$work/$name.log" || { cat "$work/$name.log"; echo "$name: no session"; exit 1; }
  attempt "$name: ardour7-export" "$work/$name-export.log" "" \
    ardour7-export -b float -o "$work/$name.wav" "$work/$name" grimlift
}

# rate | Input Output Bypass Tone Stereo in their units | the same, normalised
cases=(
  "48000|50 m25 0 7.5 1|0.625 0.375 0 0.75 1"
  "48000|200 100 0 15 0|1 1 0 1 0"
  "44100|m100 0 0 m11.25 1|0.25 0.5 0 0.125 1"
  "44100|50 m25 1 7.5 1|0.625 0.375 1 0.75 1"
)
declare -A dry=()
for entry in "${cases[@]}"; do
  IFS='|' read -r rate plain normalized <<<"$entry"
  if [ -z "${dry[$rate]:-}" ]; then
    export_session "dry-$rate" "$rate"
    dry[$rate]=$work/dry-$rate.wav
  fi
  name=wet-$rate-$(echo "$plain" | tr ' .' '_p')
  # shellcheck disable=SC2086
  export_session "$name" "$rate" $plain
  read -r input output bypass tone stereo <<<"$normalized"
  "$render" --plugin "$vst2" --float --block 256 \
    --set-normalized Input="$input" --set-normalized Output="$output" --set-normalized Bypass="$bypass" \
    --set-normalized Tone="$tone" --set-normalized Stereo="$stereo" \
    -o "$work/$name-vst2.wav" "${dry[$rate]}" >"$work/$name-render.log" 2>&1 ||
    { cat "$work/$name-render.log"; exit 1; }
  echo "$name ($rate Hz; $plain):"
  "$same" "$work/$name-vst2.wav" "$work/$name.wav" || { grep parameter "$work/$name.log"; exit 1; }
done
echo "Ardour's export equals the VST 2 render in every case."

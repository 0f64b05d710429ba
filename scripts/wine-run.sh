#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own:
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# PREFIX is created on first use (about ten seconds). The Windows builds
# use this as their CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs the test
# programs through it; `wineserver -k` with WINEPREFIX=PREFIX ends the
# server afterwards.
#
# The first Wine process of a server starts Wine's background services,
# which inherit its standard output: a caller reading that pipe would never
# see it end. So a persistent server and one throw-away process with its
# output on /dev/null come first, under a lock, and the program then runs
# against services that are already up.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
command -v wine >/dev/null || { echo "wine is not installed" >&2; exit 1; }

prefix=$(realpath -m "$1")
shift
mkdir -p "$prefix"
export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# (The lock's descriptor is closed for Wine's processes: the persistent
# server would otherwise hold the lock for good.)
(
  flock 9
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
) 9>"$prefix.lock"

exec wine "$@"

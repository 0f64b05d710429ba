#!/usr/bin/env bash
# Runs a Windows program that opens windows under Wine on a private Xvfb:
#   scripts/wine-x11-run.sh PREFIX PROGRAM.exe [ARGS...]
# Wine's desktop process belongs to the X server it first met, so the
# prefix's Wine server must not outlive this server: it is ended before
# (a server left from an earlier run) and after the program. Give such
# programs a prefix of their own, apart from the tests that need no display.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(realpath -m "$1")
shift
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
# The server ends while the X server is still there (its desktop process
# would report the lost connection otherwise).
export WINEPREFIX="$prefix"
exec "$here/with-xvfb.sh" bash -c \
  'status=0; "$@" || status=$?; wineserver -k 2>/dev/null || true; exit "$status"' \
  run "$here/wine-run.sh" "$prefix" "$@"

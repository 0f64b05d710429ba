#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private Xvfb server that lives
# as long as the command: scripts/with-xvfb.sh COMMAND [ARGS...]
# (The X11 test binaries start a server of their own and need no wrapper.)
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 10 number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"

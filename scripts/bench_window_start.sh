#!/usr/bin/env bash
# Cold start of a 1340x750 skin window with 200 controls to its first presented frame, beside a
# minimal Xlib window, under a private Xvfb unless DISPLAY is set. Prints both times, their ratio
# and the resident memory of each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
"$root/scripts/build.sh" bench_window_start >/dev/null
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" &
  xvfb_pid=$!
  read -r -t 30 number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
fi
"$build/bench/bench_window_start" "${1:-15}"

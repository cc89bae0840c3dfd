#!/usr/bin/env bash
# Runs the launcher against the demo content server on this machine: builds everything and
# publishes a small demo game. On a desktop (a display present) it opens the launcher's window
# with no game folder chosen and automatic update off, so that the player installs the game;
# without a display the launcher runs headless with its trace, continues an install of version 1
# that the demo leaves started (headless there is no click) and then updates to version 2 by
# patches. The demo folder is kept; its path is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/scripts/demo.sh" --window "$@"
fi
exec "$root/scripts/demo.sh" "$@"

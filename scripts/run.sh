#!/usr/bin/env bash
# Runs the launcher against the demo content server on this machine: builds everything, publishes
# a small demo game in two versions, and lets the launcher (without a window) install version 1
# and then update to version 2 by patches. The demo folder is kept; its path is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/scripts/demo.sh" "$@"

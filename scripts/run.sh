#!/usr/bin/env bash
# Builds the launcher and starts it from its build folder, passing on any arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}

"$root/scripts/build.sh" >/dev/null
exec "$build/launcher.exe" "$@"

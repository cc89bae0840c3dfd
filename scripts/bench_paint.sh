#!/usr/bin/env bash
# Paints a 1340x750 launcher frame through the framework's render layer and directly with Cairo
# and Pango in the same run, and prints the time per frame of each and their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
"$root/scripts/build.sh" bench_paint >/dev/null
"$build/bench/bench_paint" "${1:-300}"

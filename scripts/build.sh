#!/usr/bin/env bash
# Builds the launcher, the tools and the benchmarks (optimised, no sanitizers) into build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_TESTS=OFF >/dev/null
ninja -C "$build" "$@"
echo "built: $build/launcher.exe"

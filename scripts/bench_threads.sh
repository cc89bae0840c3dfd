#!/usr/bin/env bash
# Measures cross-thread posting between two framework threads (ThreadRegistry::PostTask) beside a
# minimal mutex-and-condition-variable queue in the same run, and prints both and their ratios.
# Arguments: tasks for the throughput run, round trips for the latency run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench-threads}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_TESTS=OFF >/dev/null
ninja -C "$build" bench_thread_post >/dev/null
"$build/bench/bench_thread_post" "$@"

#!/usr/bin/env bash
# Builds once with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs every test, then
# each fuzz target for FUZZ_SECONDS (30 by default). Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/test}
fuzz_seconds=${FUZZ_SECONDS:-30}
jobs=$(nproc)
"$root/scripts/check_includes.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLAUNCHER_SANITIZE=ON -DLAUNCHER_FUZZ=ON -DLAUNCHER_TESTS=ON -DLAUNCHER_BENCH=ON >/dev/null
ninja -C "$build"

status=0
cd "$build"

# Tests that need no display.
ctest --output-on-failure -j "$jobs" -LE x11 || status=1

# Tests that need X run against a private Xvfb, on whatever display number it picks.
if [ -n "$(ctest -N -L x11 | grep -E '^ *Test +#' || true)" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" &
  xvfb_pid=$!
  read -r -t 30 display_number <"$fifo"
  rm -f "$fifo"
  DISPLAY=":$display_number" ctest --output-on-failure -j "$jobs" -L x11 || status=1
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
fi

# Each fuzz target for a fixed time, starting from its seed corpus (tests/fuzz/corpus/NAME).
while read -r target program; do
  [ -n "$target" ] || continue
  corpus=$(mktemp -d)
  seeds="$root/tests/fuzz/corpus/${target#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds/." "$corpus/"
  echo "fuzzing $target for ${fuzz_seconds}s"
  if ! "$program" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$corpus" >"$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    status=1
  fi
  rm -rf "$corpus"
done <"$build/fuzz_targets.txt"

if [ "$status" -ne 0 ]; then
  echo "tests FAILED"
else
  echo "all tests passed"
fi
exit "$status"

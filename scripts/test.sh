#!/usr/bin/env bash
# The test command. In order: checks the format of every tracked .cc and .h file (and stops there
# when one is not formatted); builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (build/test, with the fuzz targets) and runs every test; runs each fuzz target for FUZZ_SECONDS
# (30 by default); builds with g++ without sanitizers (build/gcc, Release) and runs every test;
# builds with clang and ThreadSanitizer (build/tsan) and runs the tests labelled threads. The g++
# and ThreadSanitizer trees build at a lower priority while the first tree builds and its tests
# run. Every build fails on a warning. Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/test}
gcc_build=${GCC_BUILD_DIR:-$root/build/gcc}
tsan_build=${TSAN_BUILD_DIR:-$root/build/tsan}
fuzz_seconds=${FUZZ_SECONDS:-30}
jobs=$(nproc)
"$root/scripts/check_includes.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

xvfb_pid=""
display_number=""
groups=()  # the process groups of the steps still running
last_group=""
scratch=$(mktemp -d)
summary=()
status=0

# Whatever ends the script (a failed step, Ctrl-C, a kill) stops every step still running and
# Xvfb, and removes the scratch folder.
cleanup() {
  local group
  for group in "${groups[@]}"; do
    kill -TERM -- "-$group" 2>/dev/null || true
  done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# start_group CMD...: runs CMD in the background in a process group of its own (its id in
# last_group), which cleanup stops whole.
start_group() {
  set -m
  "$@" </dev/null &
  last_group=$!
  set +m
  groups+=("$last_group")
}

# finish_group GROUP: waits for a group started by start_group and returns its status.
finish_group() {
  local result=0 kept=() group
  wait "$1" || result=$?
  for group in "${groups[@]}"; do
    [ "$group" = "$1" ] || kept+=("$group")
  done
  groups=("${kept[@]}")
  return "$result"
}

# run_group CMD...: runs CMD as a group of its own and waits for it. The script waits in the wait
# builtin, not for a foreground job, so Ctrl-C or a kill reaches its traps at once.
run_group() {
  start_group "$@"
  finish_group "$last_group"
}

# record STEP RESULT: one line of the closing summary; any failure fails the run.
record() {
  summary+=("$(printf '%-34s %s' "$1" "$2")")
  if [ "$2" != passed ]; then status=1; fi
}

# Starts a private Xvfb once, on whatever display number it picks.
start_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    [ -n "$display_number" ]
    return
  fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" &
  xvfb_pid=$!
  read -r -t 30 display_number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$display_number" ]
}

# run_ctest TREE STEP ARGS...: the tests of a build tree, those labelled x11 against Xvfb.
run_ctest() {
  local tree=$1 step=$2
  shift 2
  echo "== $step"
  if run_group ctest --test-dir "$tree" --output-on-failure -j "$jobs" -LE x11 "$@"; then
    record "$step" passed
  else
    record "$step" FAILED
  fi
  if [ -z "$(ctest --test-dir "$tree" -N -L x11 "$@" | grep -E '^ *Test +#' || true)" ]; then
    return 0
  fi
  echo "== $step (x11)"
  if ! start_xvfb; then
    record "$step (x11)" "FAILED (no Xvfb)"
    return 0
  fi
  if DISPLAY=":$display_number" run_group ctest --test-dir "$tree" --output-on-failure \
    -j "$jobs" -L x11 "$@"; then
    record "$step (x11)" passed
  else
    record "$step (x11)" FAILED
  fi
}

# configure_and_build TREE LOG CMAKE-ARGS...: output to LOG, so that it can run in the background.
configure_and_build() {
  local tree=$1 log=$2
  shift 2
  mkdir -p "$tree"
  cmake -S "$root" -B "$tree" -G Ninja "$@" >"$log" 2>&1 && ninja -C "$tree" >>"$log" 2>&1
}

# The g++ tree, then the ThreadSanitizer tree; each writes TREE/build.status when done.
build_other_trees() {
  local result=0
  CC=gcc CXX=g++ configure_and_build "$gcc_build" "$gcc_build.log" -DCMAKE_BUILD_TYPE=Release \
    -DLAUNCHER_TESTS=ON -DLAUNCHER_BENCH=ON || result=$?
  echo "$result" >"$gcc_build/build.status"
  result=0
  CC=clang CXX=clang++ configure_and_build "$tsan_build" "$tsan_build.log" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_TSAN=ON -DLAUNCHER_TESTS=ON \
    -DLAUNCHER_BENCH=OFF || result=$?
  echo "$result" >"$tsan_build/build.status"
}

# wait_for_build TREE STEP: true once the background build of TREE has passed.
wait_for_build() {
  local tree=$1 step=$2
  while [ ! -f "$tree/build.status" ] && kill -0 "$background_group" 2>/dev/null; do
    sleep 2
  done
  if [ "$(cat "$tree/build.status" 2>/dev/null)" = 0 ]; then
    echo "== $step: built"
    record "$step" passed
    return 0
  fi
  echo "== $step FAILED; the end of $tree.log:"
  tail -n 60 "$tree.log" || true
  record "$step" FAILED
  return 1
}

# Each fuzz target from a folder of its own, its seed corpus (tests/fuzz/corpus/NAME) named by a
# relative path: a target that changes the working folder loses its seeds and fails.
run_fuzz_targets() {
  echo "== fuzz targets, ${fuzz_seconds}s each, side by side"
  local targets=() pids=() target program folder seeds i
  while read -r target program; do
    [ -n "$target" ] || continue
    folder="$scratch/$target"
    mkdir -p "$folder/corpus"
    seeds="$root/tests/fuzz/corpus/${target#fuzz_}"
    [ -d "$seeds" ] && cp -r "$seeds/." "$folder/corpus/"
    start_group bash -c 'cd "$1" && shift && exec "$@"' fuzz "$folder" "$program" \
      -max_total_time="$fuzz_seconds" -print_final_stats=1 -artifact_prefix="$build/$target-" \
      corpus >"$build/$target.log" 2>&1
    pids+=("$last_group")
    targets+=("$target")
  done <"$build/fuzz_targets.txt"
  for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if finish_group "${pids[$i]}"; then
      echo "$target: $(grep -m1 -oE '^stat::number_of_executed_units: *[0-9]+' \
        "$build/$target.log" | grep -oE '[0-9]+$' || echo '?') inputs, no failure"
      record "fuzz $target" passed
    else
      echo "$target FAILED; the end of $build/$target.log:"
      tail -n 60 "$build/$target.log"
      record "fuzz $target" FAILED
    fi
  done
}

echo "== format"
sources=$(git -C "$root" ls-files '*.cc' '*.h')
if [ -z "$sources" ]; then
  echo "tests FAILED: no tracked .cc or .h file (is $root a git checkout?)"
  exit 1
fi
if ! format_errors=$(cd "$root" && echo "$sources" | xargs -d '\n' clang-format --dry-run -Werror 2>&1); then
  echo "$format_errors" | grep -E ': error: ' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "$format_errors" | grep -qE ': error: ' || echo "$format_errors"
  echo "tests FAILED: run clang-format -i on the files above"
  exit 1
fi
record format passed

mkdir -p "$(dirname "$gcc_build")" "$(dirname "$tsan_build")"
rm -f "$gcc_build/build.status" "$tsan_build/build.status"
export root gcc_build tsan_build
export -f configure_and_build build_other_trees
start_group nice -n 10 bash -c build_other_trees
background_group=$last_group
echo "== building $gcc_build and $tsan_build in the background (logs: $gcc_build.log, $tsan_build.log)"

echo "== clang, ASan and UBSan build"
if CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLAUNCHER_SANITIZE=ON -DLAUNCHER_FUZZ=ON -DLAUNCHER_TESTS=ON -DLAUNCHER_BENCH=ON >/dev/null &&
  run_group ninja -C "$build"; then
  record "clang, ASan and UBSan build" passed
  run_ctest "$build" "tests (ASan and UBSan)"
  run_fuzz_targets
else
  record "clang, ASan and UBSan build" FAILED
fi

if wait_for_build "$gcc_build" "g++ build"; then
  run_ctest "$gcc_build" "tests (g++)"
fi

# Reports go to files, so that a race in a child process that a test kills is seen too.
tsan_reports="$tsan_build/tsan-reports"
if wait_for_build "$tsan_build" "clang and TSan build"; then
  rm -rf "$tsan_reports"
  mkdir -p "$tsan_reports"
  export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1 log_path=$tsan_reports/report}
  run_ctest "$tsan_build" "threaded tests (TSan)" -L threads
  if [ -n "$(ls -A "$tsan_reports" 2>/dev/null)" ]; then
    cat "$tsan_reports"/*
    record "TSan reports" "FAILED ($(ls "$tsan_reports" | wc -l) files in $tsan_reports)"
  fi
fi
finish_group "$background_group" || true

echo "== summary"
printf '%s\n' "${summary[@]}"
if [ "$status" -ne 0 ]; then
  echo "tests FAILED"
else
  echo "all tests passed"
fi
exit "$status"

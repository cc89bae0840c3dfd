#!/usr/bin/env bash
# Turns a 256 MiB file into a modified copy with both patch appliers and prints their time,
# throughput and peak memory beside the time of copying the same file with cp in the same run.
# Then patches a sparse old file of 2 GiB (BENCH_LARGE_SIZE; 0 skips it) with the streamed
# applier, beside cp of its new file. Goals: the streamed applier within 2 times the copy, and
# its peak memory at most 128 MiB and the same for both sizes. All files are read once first so
# that every run finds them in the page cache. BENCH_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
size=${BENCH_SIZE:-268435456}
large_size=${BENCH_LARGE_SIZE:-2147483648}
"$root/scripts/build.sh" ${BENCH_JOBS:+-j"$BENCH_JOBS"} bench_patch_apply patch_generator_program \
  >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench="$build/bench/bench_patch_apply"
"$bench" make "$size" "$work/old" "$work/new" 12345

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns="$((end - start))" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
generate=$(seconds "$build/tools/patch_generator/patch_generator" "$work/old" "$work/new" "$work/p.patch")
md5=$(md5sum "$work/new" | cut -d' ' -f1)
cat "$work/old" "$work/new" "$work/p.patch" >/dev/null
echo "old $(stat -c %s "$work/old") bytes, new $(stat -c %s "$work/new") bytes," \
  "patch $(stat -c %s "$work/p.patch") bytes, generated in $generate s"

copy=$(seconds cp "$work/old" "$work/copy")
rm -f "$work/copy"
streamed_line=$("$bench" streamed "$work/old" "$work/p.patch" "$work/out_streamed")
memory_line=$("$bench" memory "$work/old" "$work/p.patch" "$work/out_memory")
checked_line=$("$bench" streamed "$work/old" "$work/p.patch" "$work/out_checked" "$md5")
inflate_line=$("$bench" inflate "$work/p.patch")
copy_again=$(seconds cp "$work/old" "$work/copy")
echo "$streamed_line"
echo "$memory_line"
echo "$checked_line"
echo "$inflate_line"
echo "cp: $copy s before, $copy_again s after"
streamed=$(echo "$streamed_line" | sed -E 's/^[^:]*: ([0-9.]+) s.*/\1/')
awk -v ours="$streamed" -v a="$copy" -v b="$copy_again" 'BEGIN {
  copy = (a < b) ? a : b
  printf "ratio (streamed apply time / cp time): %.2f (goal: 2 or less)\n", ours / copy
}'
for out in out_streamed out_memory out_checked; do
  [ "$(md5sum "$work/$out" | cut -d' ' -f1)" = "$md5" ] || { echo "$out differs from new"; exit 1; }
done
rm -f "$work"/out_* "$work/copy" "$work/new"

if [ "$large_size" -gt 0 ]; then
  "$bench" make-sparse "$large_size" "$work/big_old" "$work/big_new" "$work/big.patch" 54321
  big_md5=$(md5sum "$work/big_new" | cut -d' ' -f1)
  cat "$work/big.patch" "$work/big_new" >/dev/null
  echo "sparse old $(stat -c %s "$work/big_old") bytes, new $(stat -c %s "$work/big_new") bytes," \
    "patch $(stat -c %s "$work/big.patch") bytes"
  big_copy=$(seconds cp "$work/big_new" "$work/big_copy")
  rm -f "$work/big_copy"
  big_line=$("$bench" streamed "$work/big_old" "$work/big.patch" "$work/big_out")
  echo "large $big_line"
  echo "large cp of the new file: $big_copy s"
  peak() { echo "$1" | sed -E 's/.*peak memory ([0-9.]+) MiB.*/\1/'; }
  echo "streamed peak memory: $(peak "$streamed_line") MiB at $size bytes," \
    "$(peak "$big_line") MiB at $large_size bytes (goal: 128 or less, the same for both)"
  [ "$(md5sum "$work/big_out" | cut -d' ' -f1)" = "$big_md5" ] || { echo "big_out differs from big_new"; exit 1; }
fi

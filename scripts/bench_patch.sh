#!/usr/bin/env bash
# Turns a 256 MiB file into a modified copy with both patch appliers and prints their time,
# throughput and peak memory beside the time of copying the same file with cp in the same run.
# Goal: the streamed applier within 2 times the copy. All files are read once first so that every
# run finds them in the page cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
size=${BENCH_SIZE:-268435456}
"$root/scripts/build.sh" bench_patch_apply patch_generator_program >/dev/null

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

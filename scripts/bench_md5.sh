#!/usr/bin/env bash
# Digests a 1 GiB file with the launcher's MD5 and with md5sum in the same run and prints both
# throughputs and their ratio. The file is read once first so that both find it in the cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
"$root/scripts/build.sh" bench_md5 >/dev/null

file=$(mktemp)
trap 'rm -f "$file"' EXIT
head -c 1073741824 /dev/urandom >"$file"
cat "$file" >/dev/null

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns="$((end - start))" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
ours=$(seconds "$build/bench/bench_md5" "$file")
theirs=$(seconds md5sum "$file")
awk -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  printf "Md5OfStream: %.1f MiB/s (%.3f s)\n", 1024 / ours, ours
  printf "md5sum:      %.1f MiB/s (%.3f s)\n", 1024 / theirs, theirs
  printf "ratio (Md5OfStream / md5sum throughput): %.3f\n", theirs / ours
}'

#!/usr/bin/env bash
# Downloads one 512 MiB file and 500 small files (1 KiB to 4 MiB, sizes spread evenly on a log
# scale) from two loopback mirrors of the content server, with no speed limit: through the
# launcher's download manager, through aria2c (5 connections at once, both mirrors given) and
# through curl (one file after another), in this one run. Prints each time, the ratios and the
# peak memory of each. Every copy is checked against the published MD5s.
#   SEED=n picks the small files' sizes; NO_BUILD=1 uses the binaries already in BUILD_DIR;
#   PERF_DIR=folder records each launcher run with `perf record -g` into folder/SET.perf.data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
seed=${SEED:-1}
[ -n "${NO_BUILD:-}" ] || "$root/scripts/build.sh" bench_download content_server_program >/dev/null
bench=$build/bench/bench_download
server_bin=$build/tools/content_server/content_server

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "seed $seed"
mkdir -p "$work/root/small" "$work/lists"
head -c 536870912 /dev/urandom >"$work/root/big.bin"
awk -v seed="$seed" 'BEGIN {
  srand(seed)
  for (i = 0; i < 500; i++) printf "small/f%03d.bin %d\n", i, int(exp(log(1024) + rand() * log(4096)))
}' | while read -r name size; do
  head -c "$size" /dev/urandom >"$work/root/$name"
done

# "name md5 size" for every file of a set.
list_of() {
  (cd "$work/root" && for name in "$@"; do
    printf '%s %s %s\n' "$name" "$(md5sum "$name" | cut -d' ' -f1)" "$(stat -c %s "$name")"
  done)
}
list_of big.bin >"$work/lists/big"
list_of $(cd "$work/root" && ls small/*.bin) >"$work/lists/small"
small_bytes=$(awk '{ s += $3 } END { print s }' "$work/lists/small")
echo "small files: 500, $((small_bytes / 1048576)) MiB"

"$server_bin" --root "$work/root" --port 0 --port 0 >"$work/server.out" &
server_pid=$!
until grep -q '^ready' "$work/server.out" 2>/dev/null; do
  kill -0 "$server_pid" || { echo "content server did not start" >&2; exit 1; }
  sleep 0.1
done
mapfile -t ports < <(awk '$1 == "http" { print $2 }' "$work/server.out")
mirror_a="http://127.0.0.1:${ports[0]}/"
mirror_b="http://127.0.0.1:${ports[1]}/"
cat "$work/root/big.bin" "$work/root"/small/*.bin >/dev/null

now() { date +%s%N; }
elapsed() { awk -v ns="$(($(now) - $1))" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
verify() {  # set, folder
  (cd "$2" && awk '{ print $2 "  " $1 }' "$work/lists/$1" | md5sum --quiet -c -) ||
    { echo "$3: wrong files for $1" >&2; exit 1; }
}
peak_kib() { awk '/Maximum resident/ { print $6 }' "$1"; }

run_launcher() {  # set
  local out=$work/out/launcher-$1
  mkdir -p "$out" "$work/launcher"
  local profile=()
  [ -z "${PERF_DIR:-}" ] || profile=(perf record -g -q -o "$PERF_DIR/$1.perf.data" --)
  (cd "$work/launcher" && mkdir -p save &&
    "${profile[@]}" "$bench" "$work/lists/$1" "$out" "$mirror_a" "$mirror_b") \
    >"$work/launcher-$1.txt"
  verify "$1" "$out" launcher
  awk '$1 == "seconds" { print $2 }' "$work/launcher-$1.txt"
}
run_aria2() {  # set, downloads at once, connections per file
  local out=$work/out/aria2-$1 input=$work/aria2-$1.txt
  mkdir -p "$out"
  awk -v a="$mirror_a" -v b="$mirror_b" '{
    printf "%s%s\t%s%s\n  out=%s\n  checksum=md5=%s\n", a, $1, b, $1, $1, $2
  }' "$work/lists/$1" >"$input"
  local start
  start=$(now)
  /usr/bin/time -v -o "$work/aria2-$1.time" aria2c -q -i "$input" -d "$out" -j "$2" -x "$3" \
    -s "$3" --file-allocation=none --allow-overwrite=true --auto-file-renaming=false \
    --max-tries=1 --summary-interval=0
  elapsed "$start"
  verify "$1" "$out" aria2c
}
run_curl() {  # set
  local out=$work/out/curl-$1 config=$work/curl-$1.txt
  mkdir -p "$out"
  awk -v a="$mirror_a" -v o="$out" '{ printf "url = \"%s%s\"\noutput = \"%s/%s\"\n", a, $1, o, $1 }' \
    "$work/lists/$1" >"$config"
  local start
  start=$(now)
  /usr/bin/time -v -o "$work/curl-$1.time" curl -s --create-dirs -K "$config"
  elapsed "$start"
  verify "$1" "$out" curl
}

for set in big small; do
  if [ "$set" = big ]; then jobs=1; connections=5; else jobs=5; connections=1; fi
  ours=$(run_launcher "$set")
  peak=$(awk '$1 == "peak_rss_kib" { print $2 }' "$work/launcher-$set.txt")
  aria=$(run_aria2 "$set" "$jobs" "$connections")
  curl_time=$(run_curl "$set")
  awk -v set="$set" -v ours="$ours" -v aria="$aria" -v curl="$curl_time" -v peak="$peak" \
    -v apeak="$(peak_kib "$work/aria2-$set.time")" -v cpeak="$(peak_kib "$work/curl-$set.time")" \
    'BEGIN {
      printf "%s files:\n", set
      printf "  launcher: %8.3f s  peak memory %7.1f MiB\n", ours, peak / 1024
      printf "  aria2c:   %8.3f s  peak memory %7.1f MiB\n", aria, apeak / 1024
      printf "  curl:     %8.3f s  peak memory %7.1f MiB\n", curl, cpeak / 1024
      printf "  ratio aria2c time / launcher time: %.3f (1 or more: launcher not slower)\n", aria / ours
      printf "  ratio curl time / launcher time:   %.3f\n", curl / ours
    }'
  rm -rf "$work/out"
done

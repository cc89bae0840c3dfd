#!/usr/bin/env bash
# The launcher at rest: publishes a small game on the content server, lets the launcher (its
# windows headless) install and start it (the fake game), then watches the launcher for DURATION
# seconds (default 60) and prints its processor time and wake-ups a second beside the goal of
# under 0.1 % of a core and under 10 wake-ups a second, for the whole watch and without its first
# SETTLE seconds (default 5), while the launcher still answers the game's start. There is no peer.
#   NO_BUILD=1 uses the binaries already in BUILD_DIR; LAUNCHER=path watches that launcher.exe.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
duration=${DURATION:-60}
settle=${SETTLE:-5}
[ -n "${NO_BUILD:-}" ] || "$root/scripts/build.sh" launcher.exe fake_game content_server_program \
  publisher_program patch_generator_program bench_idle >/dev/null
launcher=${LAUNCHER:-$build/launcher.exe}

work=$(mktemp -d)
server_pid=
launcher_pid=
# shellcheck source=scripts/game_processes.sh
. "$root/scripts/game_processes.sh"
cleanup() {
  [ -z "$launcher_pid" ] || kill "$launcher_pid" 2>/dev/null || true
  [ -z "$launcher_pid" ] || wait "$launcher_pid" 2>/dev/null || true
  stop_game "$work/game/TARN.exe"
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/source/TARN_Data"
cp "$build/tools/fake_game/fake_game" "$work/source/TARN.exe"
seq 1 20000 | sed "s/^/level line /" >"$work/source/TARN_Data/level0"
"$build/tools/publisher/publisher" --output "$work/content" --game 1_0_0 "$work/source" \
  --patch-tool "$build/tools/patch_generator/patch_generator" >/dev/null

mkfifo "$work/server.out"
"$build/tools/content_server/content_server" --root "$work/content" --port 0 >"$work/server.out" &
server_pid=$!
port=
while read -r word value; do
  [ "$word" = http ] && port=$value
  [ "$word" = ready ] && break
done <"$work/server.out"
base="http://127.0.0.1:$port"

app="$work/launcher"
mkdir -p "$app/save" "$work/home" "$work/run" "$work/data" "$work/config"
chmod 700 "$work/run"
cp "$launcher" "$app/launcher.exe"
cat >"$app/save/setting.json" <<JSON
{"GateURLs": ["$base/"], "TrackURL": "$base/track", "CallbackURL": "$base/cb",
 "PublicIpURL": "$base/public_ip"}
JSON
echo "{\"gamePath\": \"$work/game\", \"autoUpdate\": true}" >"$app/save/EnvConfig.json"

(cd "$app" && exec env -u DISPLAY HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
  XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  ./launcher.exe) >"$work/launcher.log" 2>&1 &
launcher_pid=$!

for _ in $(seq 1 1200); do
  [ -f "$work/game/fake_game_record.txt" ] && break
  kill -0 "$launcher_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$work/game/fake_game_record.txt" ]; then
  echo "the launcher did not start the game; its lines:" >&2
  cat "$work/launcher.log" >&2
  exit 1
fi
echo "the game started; watching the launcher for $duration s"
"$build/bench/bench_idle" "$launcher_pid" "$duration" "$settle"

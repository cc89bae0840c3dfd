#!/usr/bin/env bash
# The update road on this machine, with the windows headless: publishes a small demo game in version
# 1_0_0, serves it on loopback, lets the launcher install it, then publishes 1_0_1 with patches
# and lets the next run of the launcher update to it. Every line the launcher prints is shown.
# Headless there is no click: the demo's game folder holds what an install started by the player
# leaves once the served version map has come (tmp_version_map.txt), so the launcher continues that
# install by itself and downloads every file; the update starts by itself (automatic update on)
# once the idle launcher sees the new version.
#   scripts/demo.sh [--window] [DEMO_FOLDER]    (default: a new temporary folder, kept afterwards)
# With --window (a display is needed) it publishes 1_0_0 and opens the launcher's window instead,
# with no game folder chosen and automatic update off, and runs until the player closes it; its
# server then sends at 2 MB a second, so that the download's progress shows.
#   scripts/demo.sh --window DEMO_FOLDER DRIVER...
# runs DRIVER in place of the launcher, while the server serves, and ends with its status; it
# finds the launcher's folder in DEMO_LAUNCHER and the file of its environment (a NAME=value a
# line) in DEMO_LAUNCHER_ENV, so that it starts the launcher as it needs, and the server's
# process in DEMO_SERVER_PID (scripts/screenshots.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
window=false
if [ "${1:-}" = --window ]; then
  window=true
  shift
fi
demo=${1:-$(mktemp -d "${TMPDIR:-/tmp}/launcher-demo.XXXXXX")}
driver=()
if [ "$window" = true ] && [ $# -gt 1 ]; then
  driver=("${@:2}")
fi
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)

"$root/scripts/build.sh" launcher.exe fake_game content_server_program publisher_program \
  patch_generator_program >/dev/null

server_pid=""
launcher_pid=""
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  [ -n "$launcher_pid" ] && wait "$launcher_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Two versions of a small game: the fake game as "TARN.exe" and a few data files, of which the
# second version changes one, adds one and keeps the rest. The assets file is large enough that a
# download limit holds it back even on loopback, whose buffers take a small file at once.
head -c 16777216 /dev/urandom >"$demo/sharedassets0"
make_game() {
  local folder=$1 version=$2
  mkdir -p "$folder/TARN_Data"
  cp "$build/tools/fake_game/fake_game" "$folder/TARN.exe"
  cp "$demo/sharedassets0" "$folder/TARN_Data/sharedassets0"
  seq 1 20000 | sed "s/^/level line /" >"$folder/TARN_Data/level0"
  echo "demo game, kept the same" >"$folder/readme.txt"
  if [ "$version" = 2 ]; then
    sed -i "s/^level line 1234$/level line 1234, changed in version 2/" "$folder/TARN_Data/level0"
    echo "added in version 2" >"$folder/TARN_Data/news.txt"
  fi
}
rm -rf "$demo/source" "$demo/content" "$demo/published"
make_game "$demo/source/1_0_0" 1
make_game "$demo/source/1_0_1" 2

publish() {
  rm -rf "$demo/published"
  "$build/tools/publisher/publisher" --output "$demo/published" "$@" \
    --patch-tool "$build/tools/patch_generator/patch_generator"
  # The server keeps serving the same folder name; its content is swapped as a whole.
  rm -rf "$demo/content.old"
  if [ -d "$demo/content" ]; then mv "$demo/content" "$demo/content.old"; fi
  mv "$demo/published" "$demo/content"
  rm -rf "$demo/content.old"
  # The announcement page the main window's web view shows.
  mkdir -p "$demo/content/news"
  cp "$root/scripts/demo_pages/announcement.html" "$demo/content/news/index.html"
}
publish --game 1_0_0 "$demo/source/1_0_0"

# The content server prints one "http PORT" line per mirror, then "ready".
mkfifo "$demo/server.out" 2>/dev/null || true
# With the window the download is held to 2 MB a second, so that its progress shows.
server_options=()
if [ "$window" = true ]; then server_options=(--bytes-per-second 2097152); fi
"$build/tools/content_server/content_server" --root "$demo/content" --port 0 --port 0 \
  --activity-page "news/index.html?id=1" "${server_options[@]}" >"$demo/server.out" &
server_pid=$!
ports=()
while read -r word value; do
  [ "$word" = http ] && ports+=("$value")
  [ "$word" = ready ] && break
done <"$demo/server.out"
base="http://127.0.0.1:${ports[0]}"
echo "demo: content server at $base (mirrors: ${ports[*]})"

# The launcher's folder: its executable, the servers, and the install folder with auto-update.
app="$demo/launcher"
mkdir -p "$app/save" "$demo/home" "$demo/run" "$demo/data" "$demo/config"
chmod 700 "$demo/run"
cp "$build/launcher.exe" "$app/launcher.exe"
# The web engine beside it, as the build lays it out where chromium is installed.
if [ -d "$build/cef" ]; then cp -a "$build/cef" "$app/cef"; fi
# The idle launcher looks for a new version once the engine's tick, counted from the machine's
# start, passes a minute more than "UpdateInterval": the shortest one keeps that at once.
cat >"$app/save/setting.json" <<EOF
{"GateURLs": ["$base/"], "TrackURL": "$base/track", "CallbackURL": "$base/cb",
 "PublicIpURL": "$base/public_ip", "UpdateInterval": 1}
EOF
cat >"$app/save/EnvConfig.json" <<EOF
{"gamePath": "$demo/game", "autoUpdate": true}
EOF

if [ "$window" = true ]; then
  # The player chooses the folder and starts the install: no game folder, no automatic update.
  echo '{"autoUpdate": false}' >"$app/save/EnvConfig.json"
  printf '%s\n' "HOME=$demo/home" "XDG_RUNTIME_DIR=$demo/run" "XDG_DATA_HOME=$demo/data" \
    "XDG_CONFIG_HOME=$demo/config" >"$demo/launcher.env"
  if [ ${#driver[@]} -gt 0 ]; then
    status=0
    DEMO_LAUNCHER="$app" DEMO_LAUNCHER_ENV="$demo/launcher.env" DEMO_SERVER_PID="$server_pid" \
      "${driver[@]}" || status=$?
    exit "$status"
  fi
  mapfile -t launcher_env <"$demo/launcher.env"
  echo "demo: the launcher's window opens in $app; close it to end the demo"
  (cd "$app" && exec env "${launcher_env[@]}" ./launcher.exe) &
  launcher_pid=$!
  wait "$launcher_pid" || true
  launcher_pid=""
  exit 0
fi

# shellcheck source=scripts/game_processes.sh
. "$root/scripts/game_processes.sh"

# Runs the launcher until its game check has installed VERSION and started the game, then closes
# it.
run_launcher() {
  local log=$1
  rm -f "$demo/game/fake_game_record.txt"
  (cd "$app" && exec env -u DISPLAY HOME="$demo/home" XDG_RUNTIME_DIR="$demo/run" \
    XDG_DATA_HOME="$demo/data" XDG_CONFIG_HOME="$demo/config" LAUNCHER_TRACE_MESSAGES=1 \
    ./launcher.exe) >"$log" 2>&1 &
  launcher_pid=$!
  local checks=0
  for _ in $(seq 1 600); do
    checks=$(grep -c "^game check" "$log" || true)
    if [ "$checks" -ge 1 ] && [ -f "$demo/game/version_map.txt" ] &&
      grep -q "\"$2\"" "$demo/game/version_map.txt" && [ ! -f "$demo/game/tmp_version_map.txt" ] &&
      grep -qs "^arg " "$demo/game/fake_game_record.txt"; then
      break
    fi
    if grep -q "^msgbox" "$log"; then
      break
    fi
    sleep 0.1
  done
  kill -TERM "$launcher_pid" 2>/dev/null || true
  wait "$launcher_pid" 2>/dev/null || true
  launcher_pid=""
  sed "s/^/launcher: /" "$log"
}

echo "demo: first run continues the install of 1_0_0 into $demo/game"
rm -rf "$demo/game"
mkdir -p "$demo/game"
cp "$demo/content/version_map.txt" "$demo/game/tmp_version_map.txt"
run_launcher "$demo/run1.log" 1_0_0
grep -q '"1_0_0"' "$demo/game/version_map.txt" || { echo "demo: install failed" >&2; exit 1; }
# The player closes the game: an update never starts while the game runs.
stop_game "$demo/game/TARN.exe"

echo "demo: publishing 1_0_1 with patches from 1_0_0"
publish --game 1_0_0 "$demo/source/1_0_0" --game 1_0_1 "$demo/source/1_0_1"
echo "demo: second run updates to 1_0_1"
run_launcher "$demo/run2.log" 1_0_1
grep -q '"1_0_1"' "$demo/game/version_map.txt" || { echo "demo: update failed" >&2; exit 1; }
cmp -s "$demo/source/1_0_1/TARN_Data/level0" "$demo/game/TARN_Data/level0"
cmp -s "$demo/source/1_0_1/TARN_Data/news.txt" "$demo/game/TARN_Data/news.txt"
echo "demo: installed version 1_0_1 in $demo/game"
if [ -f "$demo/game/fake_game_record.txt" ]; then
  echo "demo: the game was started:"
  sed "s/^/game: /" "$demo/game/fake_game_record.txt"
fi
stop_game "$demo/game/TARN.exe"

#!/usr/bin/env bash
# Pictures of what the player sees, into FOLDER (default build/screenshots), and one contact sheet
# of them all (contact_sheet.png). Look at each one.
#   scripts/screenshots.sh [FOLDER] [LANGUAGE]    (LANGUAGE of the skin pictures, default en)
# skin_*: every skin rendered headless over a checkerboard where the window is transparent: the
# framework's picture skin (tests/fixtures/skins/framework), the look-book of the shipped design
# (tests/fixtures/skins/look) and the launcher's windows under resources/themes/default.
# launcher_*: the real launcher against the demo content server (scripts/demo.sh) on a private
# Xvfb, driven from outside by tools/x_driver (XTest clicks, and the application messages the core
# posts, sent as the platform sends them between processes); each picture is one window's own
# pixels, alpha and shadow included, over a neutral desktop grey (a screenshot of the screen would
# show the shadow over black: Xvfb has no compositor). The launcher's trace of each run is kept
# beside the pictures (launcher_*.log).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
x_driver=$build/tools/x_driver/x_driver

# Application messages and window messages (launcher/data/app_messages.h).
readonly kMsgShowMainWindow=2026 kMsgExitLauncher=2028 kMsgDownloadPaused=2130 kWmClose=16
# Where the main window's close button is, from its top right corner: the skin's caption band
# (30 high, right padding 8, a 30-wide button) inside the 14-pixel shadow.
readonly close_button_x=-37 close_button_y=29

launcher_pid=""
# Ends what a run left: the game the launcher started (asked to close, as the player would), then
# the launcher.
stop_launcher() {
  local game_window
  if game_window=$("$x_driver" marked _ZOR_GAME_ 0 2>/dev/null); then
    "$x_driver" post "$game_window" "$kWmClose" 0 0 || true
    "$x_driver" gone "$game_window" 10000 || true
  fi
  if [ -n "$launcher_pid" ]; then kill -TERM "$launcher_pid" 2>/dev/null || true; fi
  if [ -n "$launcher_pid" ]; then wait "$launcher_pid" 2>/dev/null || true; fi
  launcher_pid=""
  kill -CONT "$DEMO_SERVER_PID" 2>/dev/null || true
  stop_stalled_mirror
}
# start_launcher LOG: the launcher with its trace, in the demo's folder and environment.
start_launcher() {
  local -a launcher_env
  mapfile -t launcher_env <"$DEMO_LAUNCHER_ENV"
  (cd "$DEMO_LAUNCHER" && exec env "${launcher_env[@]}" LAUNCHER_TRACE_MESSAGES=1 \
    ./launcher.exe) >"$1" 2>&1 &
  launcher_pid=$!
}
# wait_line LOG PATTERN: until the launcher's trace has a line matching PATTERN (60 s).
wait_line() {
  for _ in $(seq 1 600); do
    grep -q "$2" "$1" && return 0
    sleep 0.1
  done
  echo "screenshots: no \"$2\" in $1" >&2
  return 1
}
# wait_launcher_end: the launcher must end by itself within 10 s, with status 0.
wait_launcher_end() {
  for _ in $(seq 1 100); do
    kill -0 "$launcher_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$launcher_pid" 2>/dev/null; then
    echo "screenshots: the launcher did not end" >&2
    return 1
  fi
  local status=0
  wait "$launcher_pid" || status=$?
  launcher_pid=""
  [ "$status" -eq 0 ] || { echo "screenshots: the launcher ended with $status" >&2; return 1; }
}
# click_from_centre WINDOW DX DY: a click at an offset from the window's centre, where the
# dialogs' skins centre their panels.
click_from_centre() {
  local width height
  read -r width height < <("$x_driver" size "$1")
  "$x_driver" click "$1" $((width / 2 + $2)) $((height / 2 + $3))
}
# shot WINDOW NAME
shot() { "$x_driver" shot "$1" "$out/launcher_$2.png"; }

# First run: no settings yet, so automatic update installs the small demo game into the default
# folder and starts it, and the launcher hides; the first close asks what closing should do.
first_run_states() {
  local log=$out/launcher_first_run.log main dialog game_window
  rm -f "$DEMO_LAUNCHER/save/EnvConfig.json"
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  # The game's window is the game's, not ours: closed as the player would close it.
  game_window=$("$x_driver" marked _ZOR_GAME_ 60000)
  "$x_driver" post "$game_window" "$kWmClose" 0 0
  "$x_driver" gone "$game_window" 10000
  # Shown again as the tray icon's click shows it.
  "$x_driver" post "$main" "$kMsgShowMainWindow" 0 0
  wait_line "$log" "^message $kMsgShowMainWindow 0 0$"
  shot "$main" main_ready
  "$x_driver" click "$main" "$close_button_x" "$close_button_y"
  dialog=$("$x_driver" above "$main" 5000)
  shot "$dialog" optionsbox_first_close
  # "Exit Launcher", then the confirming button: the launcher ends.
  click_from_centre "$dialog" -110 2
  click_from_centre "$dialog" 0 103
  wait_launcher_end
}

# The window while its first request waits: the server is held stopped (its connections wait),
# so that the window stays as it opened. The install itself is too quick on loopback to be caught
# (the download limit does not hold a transfer back there); the main window's install page, once
# it exists, shows its progress from the same messages.
waiting_states() {
  local log=$out/launcher_waiting.log main
  printf '%s\n' '{"autoUpdate": true}' >"$DEMO_LAUNCHER/save/EnvConfig.json"
  kill -STOP "$DEMO_SERVER_PID"
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  shot "$main" main_fresh
  "$x_driver" post "$main" "$kMsgDownloadPaused" 0 1
  wait_line "$log" "^message $kMsgDownloadPaused 0 1$"
  shot "$main" main_download_paused
  "$x_driver" post "$main" "$kMsgDownloadPaused" 0 0
  kill -CONT "$DEMO_SERVER_PID"
  "$x_driver" post "$main" "$kMsgExitLauncher" 0 0
  wait_launcher_end
}

# A download mirror of our own that accepts connections and never answers: a content server held
# stopped. Sets mirror_pid and mirror_url.
mirror_pid=""
start_stalled_mirror() {
  local lines=$DEMO_FOLDER/mirror.out word value
  "$build/tools/content_server/content_server" --root "$DEMO_FOLDER/content" --port 0 >"$lines" &
  mirror_pid=$!
  wait_line "$lines" "^ready"
  while read -r word value; do
    if [ "$word" = http ]; then mirror_url="http://127.0.0.1:$value/"; fi
  done <"$lines"
  kill -STOP "$mirror_pid"
}
stop_stalled_mirror() {
  [ -n "$mirror_pid" ] || return 0
  kill -CONT "$mirror_pid" 2>/dev/null || true
  kill "$mirror_pid" 2>/dev/null || true
  wait "$mirror_pid" 2>/dev/null || true
  mirror_pid=""
}

# An install whose download waits: the launcher's own mirror list ("DlcURLs") names only the
# stalled mirror, so the update flow stays in view. A close while it runs asks first.
stalled_install_states() {
  local log=$out/launcher_stalled_install.log main dialog settings=$DEMO_LAUNCHER/save/setting.json
  start_stalled_mirror
  cp "$settings" "$settings.demo"
  sed -i "0,/{/s||{\"DlcURLs\": [\"$mirror_url\"], |" "$settings"
  printf '%s\n' "{\"gamePath\": \"$DEMO_FOLDER/stalled_game\", \"autoUpdate\": true}" \
    >"$DEMO_LAUNCHER/save/EnvConfig.json"
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  wait_line "$log" "^message 2126 "
  shot "$main" main_installing
  "$x_driver" click "$main" "$close_button_x" "$close_button_y"
  dialog=$("$x_driver" above "$main" 5000)
  shot "$dialog" msgbox_close_while_installing
  "$x_driver" post "$dialog" "$kWmClose" 0 0
  "$x_driver" gone "$dialog" 5000
  "$x_driver" post "$main" "$kMsgExitLauncher" 0 0
  wait_launcher_end
  stop_stalled_mirror
  mv "$settings.demo" "$settings"
}

# INSTALL PATH DIALOG, not reachable yet: it opens from the main window's install page, which is
# not built. Once it is: start with {"autoUpdate": false}, click the page's install button and
# shoot the window above the main one as launcher_setup_path.
install_path_states() {
  echo "screenshots: the install path dialog is not reachable yet (no install page)"
}

# The launcher's part, run by demo.sh while its server serves.
if [ "${1:-}" = --drive-launcher ]; then
  out=$2
  trap stop_launcher EXIT
  first_run_states
  waiting_states
  stalled_install_states
  install_path_states
  exit 0
fi

out=${1:-$root/build/screenshots}
language=${2:-en}
"$root/scripts/build.sh" skin_shot resource_images x_driver_program contact_sheet >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png "$out"/*.log

# Skins read from folders find their images beside them: stage the committed resources, the
# images rendered at build time and the look-book together, as the zip would hold them.
stage="$build/screenshot_resources"
rm -rf "$stage"
mkdir -p "$stage"
cp -r "$root/resources/." "$stage/"
rm -rf "$stage/art"
cp -r "$build/resource_images/." "$stage/"
cp -r "$root/tests/fixtures/skins/look" "$stage/themes/default/look"
# skin_shot RESOURCE_DIR THEME_DIR FOLDER FILE NAME
skin_shot() {
  "$build/tools/skin_shot/skin_shot" "$1" "$2" "$3" "$4" "$out/skin_$5.png" "$language"
}
skin_shot "$root/tests/fixtures/skins/framework/" "" demo skin.xml "framework_demo_$language"
for page in "$stage"/themes/default/look/*.xml; do
  skin_shot "$stage/" "themes/default" look "$(basename "$page")" "look_$(basename "$page" .xml)_$language"
done
for skin in "$stage"/themes/default/*/skin.xml; do
  [ -f "$skin" ] || continue
  folder=$(basename "$(dirname "$skin")")
  skin_shot "$stage/" "themes/default" "$folder" skin.xml "${folder}_$language"
done

# A display of our own, on a number Xvfb finds free; stopped however this ends.
xvfb_pid=""
display_file=$(mktemp)
stop_display() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "$display_file"
}
trap stop_display EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
display=$(head -n 1 "$display_file")
[ -n "$display" ] || { echo "screenshots: Xvfb did not start" >&2; exit 1; }

work="$build/screenshot_demo"
rm -rf "$work"
DISPLAY=":$display" DEMO_FOLDER="$work" \
  "$root/scripts/demo.sh" --window "$work" "$root/scripts/screenshots.sh" --drive-launcher "$out"

"$build/tools/contact_sheet/contact_sheet" "$out/contact_sheet.png" "$out"/launcher_*.png \
  "$out"/skin_*.png
echo "pictures in $out"

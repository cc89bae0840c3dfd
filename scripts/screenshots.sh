#!/usr/bin/env bash
# Pictures of what the player sees, into FOLDER (default build/screenshots), and one contact sheet
# of them all (contact_sheet.png). Look at each one.
#   scripts/screenshots.sh [FOLDER] [LANGUAGE]    (LANGUAGE of the skin pictures, default en)
# SCREENSHOT_STATES="NAME..." runs only those launcher runs (the functions named *_states below).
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
readonly kMsgShowMainWindow=2026 kMsgExitLauncher=2028 kMsgDownloadSpeed=2128
readonly kMsgDownloadProgress=2129
readonly kMsgDownloadPaused=2130 kMsgPreDlcPage=2326 kWmClose=16 kWmSysCommand=274 kScClose=61536
# Where the main window's close button is, from its top right corner: the skin's caption band
# (30 high, right padding 8, a 30-wide button) inside the 14-pixel shadow.
readonly close_button_x=-37 close_button_y=29
# The settings button (the gear), left of the minimise button in the same band.
readonly settings_button_x=-105 settings_button_y=29
# The pre-download before page's button, from the main window's top right corner.
readonly predlc_button_x=-348 predlc_button_y=552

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
}
# start_launcher LOG [NAME=VALUE]...: the launcher with its trace, in the demo's folder and
# environment, with those variables besides.
start_launcher() {
  local log=$1
  local -a launcher_env
  shift
  mapfile -t launcher_env <"$DEMO_LAUNCHER_ENV"
  (cd "$DEMO_LAUNCHER" && exec env "${launcher_env[@]}" LAUNCHER_TRACE_MESSAGES=1 "$@" \
    ./launcher.exe) >"$log" 2>&1 &
  launcher_pid=$!
}
# wait_line LOG PATTERN [COUNT]: until the launcher's trace has more than COUNT (default 0) lines
# matching PATTERN (60 s).
wait_line() {
  for _ in $(seq 1 600); do
    [ "$(grep -c "$2" "$1" || true)" -gt "${3:-0}" ] && return 0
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
# centre_offset WINDOW DX DY: the point at that offset from the window's centre.
centre_offset() {
  local width height
  read -r width height < <("$x_driver" size "$1")
  echo $((width / 2 + $2)) $((height / 2 + $3))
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
# Where the main window's game button and install page button are, from its bottom corners.
readonly game_button_x=-204 game_button_y=-94 set_path_button_x=576 set_path_button_y=-86
# The download page's pause and continue button, from the main window's bottom left corner.
readonly pause_button_x=937 pause_button_y=-89
# click_until_line LOG WINDOW X Y PATTERN: clicks until the trace has one more line matching
# PATTERN; a disabled button (while a flow runs) lets a click pass.
click_until_line() {
  local before
  before=$(grep -c "$5" "$1" || true)
  for _ in $(seq 1 60); do
    "$x_driver" click "$2" "$3" "$4"
    sleep 0.5
    [ "$(grep -c "$5" "$1" || true)" -gt "$before" ] && return 0
  done
  echo "screenshots: clicks at $3,$4 brought no \"$5\" in $1" >&2
  return 1
}
# open_above WINDOW X Y: clicks until a window opens over WINDOW and prints it.
open_above() {
  local above
  for _ in $(seq 1 60); do
    "$x_driver" click "$1" "$2" "$3"
    if above=$("$x_driver" above "$1" 500 2>/dev/null); then
      echo "$above"
      return 0
    fi
  done
  echo "screenshots: a click at $2,$3 opened nothing over $1" >&2
  return 1
}

# First run: no settings yet; the game button's "get game" installs the small demo game into the
# default folder and starts it, and the launcher hides; the first close asks what closing should
# do.
first_run_states() {
  local log=$out/launcher_first_run.log main dialog game_window
  rm -f "$DEMO_LAUNCHER/save/EnvConfig.json"
  rm -rf "$DEMO_LAUNCHER/Kestrelmoor Game"
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  click_until_line "$log" "$main" "$game_button_x" "$game_button_y" "^game check$"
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

# The announcement page of the demo's server in the main window's web view, once it has loaded.
announcement_states() {
  local log=$out/launcher_announcement.log main
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  wait_line "$log" "^web view shown$"
  sleep 1
  shot "$main" main_announcement
  "$x_driver" post "$main" "$kMsgExitLauncher" 0 0
  wait_launcher_end
}

# The window while its first request waits: the server is held stopped (its connections wait),
# so that the window stays as it opened, in the launcher's own check (the check page).
waiting_states() {
  local log=$out/launcher_waiting.log main
  printf '%s\n' '{"autoUpdate": true}' >"$DEMO_LAUNCHER/save/EnvConfig.json"
  kill -STOP "$DEMO_SERVER_PID"
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  shot "$main" main_fresh
  kill -CONT "$DEMO_SERVER_PID"
  "$x_driver" post "$main" "$kMsgExitLauncher" 0 0
  wait_launcher_end
}

# The install path dialog opened from the install page's button, the launcher's own folder
# window from its CHANGE (no desktop picker on the launcher's PATH), the dialog with the folder
# chosen, then INSTALL: the download, paused and continued by the download page's button (a close meanwhile asks first), the game ready, and
# the check that "start game" runs while the server is held stopped.
install_path_states() {
  local log=$out/launcher_install_path.log main dialog folders
  local game="$DEMO_FOLDER/home/Kestrelmoor Game"
  # No game anywhere, the first run's in the default folder included.
  rm -rf "$DEMO_FOLDER/home/Kestrelmoor Game" "$DEMO_LAUNCHER/Kestrelmoor Game" \
    "$DEMO_FOLDER/no_picker"
  mkdir -p "$DEMO_FOLDER/no_picker"
  printf '%s\n' '{"autoUpdate": false}' >"$DEMO_LAUNCHER/save/EnvConfig.json"
  start_launcher "$log" PATH="$DEMO_FOLDER/no_picker"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  # The install page shows once the launcher's own check has ended.
  dialog=$(open_above "$main" "$set_path_button_x" "$set_path_button_y")
  shot "$dialog" setup_path
  folders=$(open_above "$dialog" $(centre_offset "$dialog" 176 -70))
  shot "$folders" folder_window
  "$x_driver" click "$folders" 299 363
  "$x_driver" gone "$folders" 5000
  wait_line "$DEMO_LAUNCHER/save/EnvConfig.json" "home/Kestrelmoor Game"
  shot "$dialog" setup_path_chosen
  click_from_centre "$dialog" 0 131
  "$x_driver" gone "$dialog" 5000
  # The demo's server sends at 2 MB a second: a few megabytes down, a speed measured.
  wait_line "$log" "^message $kMsgDownloadProgress [0-9]* [1-9][0-9]\{6,\}$"
  wait_line "$log" "^message $kMsgDownloadSpeed [0-9]* [1-9]"
  shot "$main" main_downloading
  # A close while it runs asks first; closing the box keeps the launcher.
  "$x_driver" click "$main" "$close_button_x" "$close_button_y"
  dialog=$("$x_driver" above "$main" 5000)
  shot "$dialog" msgbox_close_while_installing
  "$x_driver" post "$dialog" "$kWmClose" 0 0
  "$x_driver" gone "$dialog" 5000
  click_until_line "$log" "$main" $pause_button_x $pause_button_y \
    "^message $kMsgDownloadPaused 0 1$"
  shot "$main" main_download_paused
  click_until_line "$log" "$main" $pause_button_x $pause_button_y \
    "^message $kMsgDownloadPaused 0 0$"
  for _ in $(seq 1 600); do
    [ -f "$game/version_map.txt" ] && [ ! -f "$game/tmp_version_map.txt" ] && break
    sleep 0.1
  done
  shot "$main" main_installed
  stop_launcher
}

# With the game installed: the pre-download panel's pages as the engine's flow selects them
# (sent as its messages), the pre-download question from the before page's button, and the
# settings window's three pages from the settings button.
predlc_settings_states() {
  local log=$out/launcher_predlc_settings.log main dialog
  start_launcher "$log"
  main=$("$x_driver" marked _ZOR_LAUNCHER_ 20000)
  wait_line "$log" "^asset page 0$"
  "$x_driver" post "$main" "$kMsgPreDlcPage" 1 0
  wait_line "$log" "^message $kMsgPreDlcPage 1 0$"
  shot "$main" main_predlc_before
  dialog=$(open_above "$main" "$predlc_button_x" "$predlc_button_y")
  shot "$dialog" predlc_form
  # Closed as the display's close request closes it (the system close: a cancel).
  "$x_driver" post "$dialog" "$kWmSysCommand" "$kScClose" 0
  "$x_driver" gone "$dialog" 5000
  "$x_driver" post "$main" "$kMsgPreDlcPage" 2 1
  wait_line "$log" "^message $kMsgPreDlcPage 2 1$"
  shot "$main" main_predlc_download
  "$x_driver" post "$main" "$kMsgPreDlcPage" 3 0
  wait_line "$log" "^message $kMsgPreDlcPage 3 0$"
  shot "$main" main_predlc_finish
  dialog=$(open_above "$main" "$settings_button_x" "$settings_button_y")
  shot "$dialog" setting_general
  click_from_centre "$dialog" -271 -94
  sleep 1
  shot "$dialog" setting_resources
  click_from_centre "$dialog" -271 -38
  sleep 1
  shot "$dialog" setting_version
  "$x_driver" post "$dialog" "$kWmSysCommand" "$kScClose" 0
  "$x_driver" gone "$dialog" 5000
  "$x_driver" post "$main" "$kMsgExitLauncher" 0 0
  wait_launcher_end
}

# The launcher's part, run by demo.sh while its server serves.
if [ "${1:-}" = --drive-launcher ]; then
  out=$2
  trap stop_launcher EXIT
  for states in ${SCREENSHOT_STATES:-first_run_states waiting_states \
    install_path_states predlc_settings_states announcement_states}; do
    "$states"
  done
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
skin_shot "$stage/" "themes/default" predlc popup_skin.xml "predlc_popup_$language"
# The settings pages, each in the window's frame (look_page*.xml), beside the window's images.
cp "$root"/tests/fixtures/skins/setting/look_page*.xml "$stage/themes/default/setting/"
for page in "$root"/tests/fixtures/skins/setting/look_page*.xml; do
  skin_shot "$stage/" "themes/default" setting "$(basename "$page")" \
    "setting_$(basename "$page" .xml)_$language"
done
# The main window as its own code builds it (the regional configuration's titles and community
# links), in the language asked for and in the scripts that need their own fonts.
for main_language in "$language" ar th ja ru; do
  "$build/tools/skin_shot/skin_shot" --main-window "$stage/" "themes/default" \
    "$out/skin_main_window_$main_language.png" "$main_language"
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

#!/usr/bin/env bash
# Renders every skin window as the player would see it (headless, so no display is needed) into
# build/screenshots/*.png, over a checkerboard where the window is transparent. Look at each one.
# Skins: the framework's picture skin (tests/fixtures/skins/framework) and, when they exist, the
# launcher's own windows under resources/themes/default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
out=${SCREENSHOT_DIR:-$root/build/screenshots}
language=${1:-en}
"$root/scripts/build.sh" skin_shot >/dev/null
mkdir -p "$out"
# shot RESOURCE_DIR THEME_DIR FOLDER FILE NAME
shot() {
  "$build/tools/skin_shot/skin_shot" "$1" "$2" "$3" "$4" "$out/$5.png" "$language"
}
shot "$root/tests/fixtures/skins/framework/" "" demo skin.xml "framework_demo_$language"
themes="$root/resources/themes/default"
for skin in "$themes"/*/skin.xml; do
  [ -f "$skin" ] || continue
  folder=$(basename "$(dirname "$skin")")
  shot "$root/resources/" "themes/default" "$folder" skin.xml "${folder}_$language"
done
echo "pictures in $out"

#!/usr/bin/env bash
# Renders every skin window as the player would see it (headless, so no display is needed) into
# build/screenshots/*.png, over a checkerboard where the window is transparent. Look at each one.
# Skins: the framework's picture skin (tests/fixtures/skins/framework), the look-book of the shipped
# design (tests/fixtures/skins/look: every button class in every state, the colours, the type
# scale) and, when they exist, the launcher's own windows under resources/themes/default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
out=${SCREENSHOT_DIR:-$root/build/screenshots}
language=${1:-en}
"$root/scripts/build.sh" skin_shot resource_images >/dev/null
mkdir -p "$out"
# Skins read from folders find their images beside them: stage the committed resources, the
# images rendered at build time and the look-book together, as the zip would hold them.
stage="$build/screenshot_resources"
rm -rf "$stage"
mkdir -p "$stage"
cp -r "$root/resources/." "$stage/"
rm -rf "$stage/art"
cp -r "$build/resource_images/." "$stage/"
cp -r "$root/tests/fixtures/skins/look" "$stage/themes/default/look"
# shot RESOURCE_DIR THEME_DIR FOLDER FILE NAME
shot() {
  "$build/tools/skin_shot/skin_shot" "$1" "$2" "$3" "$4" "$out/$5.png" "$language"
}
shot "$root/tests/fixtures/skins/framework/" "" demo skin.xml "framework_demo_$language"
for page in "$stage"/themes/default/look/*.xml; do
  shot "$stage/" "themes/default" look "$(basename "$page")" "look_$(basename "$page" .xml)_$language"
done
for skin in "$stage"/themes/default/*/skin.xml; do
  [ -f "$skin" ] || continue
  folder=$(basename "$(dirname "$skin")")
  shot "$stage/" "themes/default" "$folder" skin.xml "${folder}_$language"
done
echo "pictures in $out"

#!/usr/bin/env bash
# Fails, listing each one, when a library includes a header of a library above it. The folders
# below are the libraries, lowest first; a folder may include its own headers and those of every
# folder below it. A sub-folder not listed belongs to the nearest listed folder above it (every
# folder of platform/ is the platform). tests/, tools/ and bench/ sit on top of everything and
# are not checked; no library includes them. A source file outside every listed folder fails too,
# so that a new folder takes its place in the order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

order=(
  platform
  platform/cef # the browser engine's classes, over the rest of the platform
  base
  ui/core
  launcher/files
  launcher/versions
  launcher/system # above versions: deferred replacement checks its names with their validator
  launcher/data
  launcher/game   # above data: the game's operations work on LauncherData
  launcher/update
  analytics
  ui/render
  ui/framework
  ui/controls
  browser
  windows
  launcher/app
)

# The position in the order of the folder that holds path, or nothing when none does.
rank_of() {
  local path=$1 best=-1 best_length=0 i folder
  for i in "${!order[@]}"; do
    folder=${order[$i]}
    if [[ $path == "$folder"/* && ${#folder} -gt $best_length ]]; then
      best=$i
      best_length=${#folder}
    fi
  done
  [ "$best" -ge 0 ] && echo "$best"
}

failures=0
while IFS= read -r file; do
  if ! own=$(rank_of "$file"); then
    echo "$file: its folder has no place in scripts/check_includes.sh"
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line included; do
    if ! target=$(rank_of "$included"); then
      echo "$file:$line: includes \"$included\", which no library may include"
      failures=$((failures + 1))
    elif [ "$target" -gt "$own" ]; then
      echo "$file:$line: ${order[$own]} includes \"$included\" of ${order[$target]}, which sits above it"
      failures=$((failures + 1))
    fi
  done < <(grep -no '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' "$file" |
    sed -E 's/^([0-9]+):.*"(.*)"$/\1:\2/')
done < <(find . \( -path './.*' -o -path './build*' -o -path ./tests -o -path ./tools -o -path ./bench \) \
  -prune -o -type f \( -name '*.cc' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the layer order"
  exit 1
fi
echo "include directions hold"

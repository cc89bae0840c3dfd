#!/usr/bin/env bash
# Parses a typical skin and a 4 MiB XML document with the framework's XmlMarkup and with pugixml
# in the same run, and prints the time per parse of each and their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
"$root/scripts/build.sh" bench_xml_parse >/dev/null
"$build/bench/bench_xml_parse" "$root/tests/fixtures/skins/typical_skin.xml"

#!/usr/bin/env bash
# Pictures of every window of the desktop program, connected to the
# simulated full-featured sample relay (KFP11), taken under Xvfb:
#   tools/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]     (default docs/screenshots)
# KESTRON_LANGUAGE=1..5 takes them in another language.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-docs/screenshots}")
mkdir -p "$out"
source scripts/demo_line.sh
start_relay --demo --quiet --sets 4
write_settings "\"Param Directory\"=\"$work\"" "\"Event Directory\"=\"$work\"" \
  "\"Language\"=dword:0000000${KESTRON_LANGUAGE:-2}"
program=$(realpath "$build/src/kestronw")
map="$PWD/sim/relaysim.map"
(cd "$work" && KESTRON_TOUR_DIR="$out" KESTRON_TOUR_MAP="$map" \
  xvfb-run -a -s "-screen 0 1280x900x24" "$program" /P:1 /S:1 /D:1 2>/dev/null)
ls "$out"

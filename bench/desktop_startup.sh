#!/usr/bin/env bash
# Start-up of the desktop program and its resident memory, with the full
# sample relay (KFP11) connected on a simulated line and all its windows
# open. Runs under Xvfb; uses only public tools (xvfb-run, GNU time).
#   bench/desktop_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
source scripts/demo_line.sh
start_relay --demo --quiet
write_settings
program=$(realpath "$build/src/kestronw")
cd "$work"
echo "run  usable_ms  rss_at_start_kB  rss_after_5s_kB  max_rss_kB"
for run in $(seq "$runs"); do
  KESTRON_STARTUP_REPORT=1 KESTRON_SCREENSHOT="$work/shot.png" KESTRON_SCREENSHOT_AFTER_MS=5000 \
    xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/time -f "maxrss %M" \
    "$program" /P:1 /S:1 /D:1 >"$work/out" 2>&1 || true
  usable=$(sed -n 's/.*usable after \([0-9]*\) ms, resident \([0-9]*\) kB/\1 \2/p' "$work/out")
  later=$(sed -n 's/.*resident \([0-9]*\) kB before closing/\1/p' "$work/out")
  maxrss=$(sed -n 's/^maxrss \([0-9]*\)/\1/p' "$work/out")
  echo "$run    ${usable% *}       ${usable#* }           $later           $maxrss"
done

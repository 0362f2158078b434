#!/usr/bin/env bash
# Pictures of every window of the desktop program, connected to the
# simulated full-featured sample relay (KFP11), taken under Xvfb:
#   tools/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]     (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-docs/screenshots}")
mkdir -p "$out"
work=$(mktemp -d)
cleanup() {
  [[ -n "${sim_pid:-}" ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/sim/relaysim" --demo --quiet --sets 4 --link "$work/line" >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [[ -e "$work/line" ]] && break; sleep 0.05; done
cat >"$work/settings.reg" <<REG
[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]
"$work/line"="COM1"

[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]
"ComPort"=dword:00000001
"Device Directory"="$PWD/devices"
"Param Directory"="$work"
"Event Directory"="$work"
"Language"=dword:0000000${KESTRON_LANGUAGE:-2}
REG
program=$(realpath "$build/src/kestronw")
(cd "$work" && KESTRON_SETTINGS="$work/settings.reg" KESTRON_TOUR_DIR="$out" \
  xvfb-run -a -s "-screen 0 1280x900x24" "$program" /P:1 /S:1 /D:1 2>/dev/null)
ls "$out"

#!/usr/bin/env bash
# The disturbance recorder through the kernel's tty layer: list, download to
# sample files, text and COMTRADE with the acknowledgement, a block that
# fails once, a relay that stops mid-download, and deleting all recordings.
# usage: recorder_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"
cd "$work" || exit 1

start_sim line --devices "$devices" --relay "1:2:FEEDER PROTECTION F2:KFP11:38400" \
  --recorder-bad-block 7 || exit 1
start_sim stops --devices "$devices" --relay "1:2:FEEDER PROTECTION F2:KFP11:38400" \
  --recorder-stop-after 12 || exit 1
start_sim none --devices "$devices" --relay "1:2:FEEDER PROTECTION F2:KFP11:38400" \
  --no-recorder || exit 1
# Extra silent ticks keep a busy test machine from cutting answers short.
common=(--station 1 --device 2 --baud 38400 --extra-delay 4)
k() { "$kestronctl" recorder "$@" --port "$work/line" "${common[@]}" >"$work/out" 2>"$work/err"; }

k list && [[ $(wc -l <"$work/out") -eq 3 ]] &&
  grep -q $'^1\t\u221A 03.11.2069 14:31:07.272$' "$work/out" &&
  grep -q $'^2\t  12.12.2026 09:02:45.300$' "$work/out" &&
  grep -q $'^3\t! 31.12.2026 23:59:59.0$' "$work/out"
check "list shows the three recordings with their marks" $?

k get 2 -o "$work/fault.zav" -v && grep -qx "$work/fault.zav" "$work/out" &&
  [[ $(head -c 3 "$work/fault.zav" | od -An -tx1 | tr -d ' ') == "5a4d00" ]] &&
  grep -q "Asking was successful." "$work/err" && grep -q "> Repeat request..." "$work/err" &&
  [[ -f "$work/zirker.bak" ]]
check "get 2 writes the sample file; the bad block is asked once more" $?

k list && grep -q $'^2\t\u221A 12.12.2026' "$work/out"
check "the downloaded recording is acknowledged in the device" $?

k get 1 --text "$work/fault.txt" && [[ $(head -1 "$work/fault.txt" | tr -d '\r') == "6" ]] &&
  [[ $(wc -l <"$work/fault.txt") -eq 1001 ]]
check "get --text writes the channel count and one line per sample" $?

k get 1 --comtrade "$work/fault" --rev 2013 --binary && [[ -s "$work/fault.cfg" ]] &&
  [[ $(stat -c %s "$work/fault.dat") -eq $((1000 * (8 + 12 + 2))) ]] &&
  grep -q "^IL1\|^1,IL1,,,A," "$work/fault.cfg" && grep -q "^BINARY" "$work/fault.cfg" &&
  grep -q "^03/11/2069,14:31:07.272000" "$work/fault.cfg"
check "get --comtrade writes a 2013 BINARY record" $?

k get 3 -o "$work/damaged.zav"; [[ $? -eq 1 && ! -e "$work/damaged.zav" ]] &&
  grep -q "The record damaged due to overwriting." "$work/err"
check "a damaged recording is not taken without --yes" $?

"$kestronctl" recorder get 2 -o "$work/cut.zav" --port "$work/stops" "${common[@]}" \
  >"$work/out" 2>"$work/err"
[[ $? -eq 1 && ! -e "$work/cut.zav" ]] && grep -q "Error, during the execution of operation !" "$work/err"
check "a relay that stops mid-download leaves no sample file" $?

"$kestronctl" recorder list --port "$work/none" "${common[@]}" >"$work/out" 2>"$work/err"
[[ $? -eq 1 ]] && grep -q "This device doesn't contain disturbance recorder." "$work/err"
check "a relay without a recorder says so" $?

k delete; [[ $? -eq 1 ]] && k list && [[ $(wc -l <"$work/out") -eq 3 ]]
check "delete asks first and does nothing without --yes" $?
k delete --yes && grep -q "Samples deleted." "$work/err" && k list &&
  grep -q "There isn't any disturbance record in device." "$work/err" && [[ ! -s "$work/out" ]]
check "delete --yes empties the recorder" $?

finish

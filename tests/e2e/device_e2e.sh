#!/usr/bin/env bash
# The maintenance commands through the kernel's tty layer: password, rename,
# parameter set switch, reset, counters; and a download refused without the
# device password.
# usage: device_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"

start_sim line --devices "$devices" --sets 4 --relay "1:2:FEEDER PROTECTION F2:KFP11" || exit 1
# Two extra silent ticks keep a busy test machine from cutting answers short.
link=(--port "$work/line" --station 1 --device 2 --devices "$devices" --extra-delay 2)
k() { "$kestronctl" "$@" "${link[@]}" >"$work/out" 2>"$work/err"; }

k password get && grep -qx "no device password" "$work/out"
check "a new relay has no password" $?
k password set 1234 && k password get && grep -qx "device password: 1234" "$work/out"
check "password set, then read back" $?
k params get -o "$work/p.PSV" && k params set -i "$work/p.PSV"
[[ $? -eq 1 ]] && grep -q "give --password" "$work/err"
check "a download needs the device password" $?
k params set -i "$work/p.PSV" --password 1234
check "with the password the download goes through" $?
k rename "BAY 2 INCOMER" && k identify && grep -qx "name: BAY 2 INCOMER" "$work/out"
check "rename, and the device answers with its new name" $?
k set-switch 3 --yes && grep -qx "active parameter set: 3 of 4" "$work/out"
check "set-switch makes set 3 active" $?
k reset && grep -q "Device reset successful." "$work/err"
check "reset is acknowledged" $?
k counters clear; [[ $? -eq 1 ]]
check "clearing the counters needs the service mode" $?
k counters clear --service KESTRON && k password clear --service KESTRON && k password get &&
  grep -qx "no device password" "$work/out"
check "with the service password the counters and the password are cleared" $?

k swinfo && grep -q "^The name of the file: KFP11_FW312.HEX" "$work/out" &&
  grep -q "^Uploader computer name: SERVICE-LAPTOP" "$work/out"
check "swinfo reads the software information block from the device memory" $?

k time set --at "2031-02-03 04:05:06" && k time get && grep -q "^03.02.2031  04:05:0" "$work/out"
check "time set --at sets the device clock (the typed time plus two seconds)" $?

finish

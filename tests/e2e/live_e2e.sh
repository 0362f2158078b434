#!/usr/bin/env bash
# Live values and events through the kernel's tty layer: on-line values,
# evaluated events (all, then new twice) and the digital event list of the
# simulated relay's scripted events.
# usage: live_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"

start_sim line --devices "$devices" --relay "1:1:FEEDER PROTECTION F1:KFP11" || exit 1
# Two extra silent ticks keep a busy test machine from cutting answers short.
link=(--port "$work/line" --station 1 --device 1 --devices "$devices" --extra-delay 2)
k() { "$kestronctl" "$@" "${link[@]}" >"$work/out" 2>"$work/err"; }

k online --once && grep -q "^  IaIn " "$work/out"
check "online prints the on-line values" $?
k events all && [[ $(grep -c "^event [0-9]* of 3$" "$work/out") -eq 3 ]]
check "events all gives the relay's three events" $?
k events new && [[ $(grep -c "^event [0-9]* of 3$" "$work/out") -eq 3 ]]
check "the first events new gives them as new" $?
k events new && grep -q "There is not further evaluated events in the device!" "$work/err"
check "the second events new says there are no further events" $?
k digital all && grep -q "Binary input 1 *ON$" "$work/out" && grep -q "Device was restarted." "$work/out"
check "digital all lists the channel changes and the restart" $?

finish

#!/usr/bin/env bash
# Relays that are not on the desk: the demo relays read through tarvek32 (two
# clients at once, a refused allocation, the server's close), through the
# simulated modem and through the simulated router.
# usage: remote_e2e.sh RELAYSIM KESTRONCTL TARVEK32 DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
tarvek32=$3
devices=$4
source "$(dirname "$0")/lib.sh"

start_sim line --devices "$devices" --quiet || exit 1

# A port of the system's choice that is free now.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$tarvek32" --line "$work/line:9600" --listen "127.0.0.1:$port" 2>"$work/t32.err" &
server=$!
pids+=($server)
for _ in $(seq 100); do
  grep -q "listening" "$work/t32.err" 2>/dev/null && break
  sleep 0.05
done

remote=(--port TARVEK32 --server "127.0.0.1:$port" --station 1 --devices "$devices" --extra-delay 2)
k() { "$kestronctl" "$@" "${remote[@]}"; }

k identify --device 1 >"$work/id" 2>"$work/err" && grep -qx "name: FEEDER PROTECTION F1" "$work/id"
check "identify through tarvek32" $?
k params show --device 1 >"$work/params" 2>"$work/err" && grep -q "^CTprim" "$work/params"
check "parameters through tarvek32" $?
k online --once --device 4 >"$work/online" 2>"$work/err" && [[ -s "$work/online" ]]
check "on-line values through tarvek32" $?

# Two clients at once, each with its own device, several rounds each.
( for _ in 1 2 3; do k online --once --device 1 || exit 1; done ) >"$work/a" 2>"$work/a.err" &
first=$!
( for _ in 1 2 3; do k online --once --device 2 || exit 1; done ) >"$work/b" 2>"$work/b.err" &
second=$!
wait $first && wait $second && [[ -s "$work/a" && -s "$work/b" ]]
check "two clients read two devices at the same time" $?

# A client holding device 4 while another asks for it.
# (kestronctl itself in the background, so that the signal reaches it)
"$kestronctl" online 1000 --device 4 "${remote[@]}" >"$work/holder" 2>&1 &
holder=$!
wait_for_output() {  # the client has answered once: it holds its device
  for _ in $(seq 300); do
    [[ -s "$1" ]] && return 0
    sleep 0.05
  done
}
wait_for_output "$work/holder"
k identify --device 4 >"$work/out" 2>"$work/err"
status=$?
kill -TERM $holder 2>/dev/null
wait $holder 2>/dev/null
[[ $status -ne 0 ]] &&
  grep -q "Tarvek32 refused the allocation of the specified device: 1:4" "$work/err"
check "a held device is refused to a second client, with station:device" $?

# The server closes while a client is polling.
"$kestronctl" online 1000 --device 2 "${remote[@]}" >"$work/poller" 2>"$work/close.err" &
poller=$!
wait_for_output "$work/poller"
kill -TERM $server
wait $server
timeout 10 tail --pid=$poller -f /dev/null
grep -q "Communication closed due Tarvek32 server close command received" "$work/close.err"
check "the server's close reaches the client" $?
k identify --device 1 >"$work/out" 2>"$work/err"
[[ $? -eq 3 ]] && grep -q "Unable to connect to the Tarvek32. (Tarvek32 is running?)" "$work/err"
check "with no server the client says so" $?

# The modem in front of the relays.
start_sim modem --devices "$devices" --quiet --modem --modem-connect 300 || exit 1
local_link=(--station 1 --devices "$devices" --extra-delay 2)
"$kestronctl" dial 5551234 identify --port "$work/modem" --device 2 "${local_link[@]}" \
  >"$work/out" 2>"$work/err" && grep -qx "name: INCOMER PROTECTION I2" "$work/out" &&
  grep -q "The connection estabilished" "$work/err"
check "identify through the modem" $?
"$kestronctl" params show --modem 5551234 --port "$work/modem" --device 1 "${local_link[@]}" \
  >"$work/out" 2>"$work/err" && grep -q "^CTprim" "$work/out"
check "parameters through the modem" $?
start_sim busy --devices "$devices" --quiet --modem-fail no-dialtone || exit 1
"$kestronctl" dial 5551234 identify --port "$work/busy" --device 1 "${local_link[@]}" \
  >"$work/out" 2>"$work/err"
[[ $? -ne 0 ]] && grep -q "Couldn't establish the connection!" "$work/err"
check "no dial tone: the call fails" $?

# The router in front of two copies of the relays.
printf '; router list\n   %-40s0a1f\n%-40s0B2C\n' "Feeder line" "Incomer line" >"$work/router.dat"
start_sim router --devices "$devices" --quiet --router "$work/router.dat" || exit 1
"$kestronctl" identify --router 0A1F --port "$work/router" --device 1 "${local_link[@]}" \
  >"$work/out" 2>"$work/err" && grep -qx "name: FEEDER PROTECTION F1 CH0A" "$work/out"
check "identify through the router, channel 0A" $?
"$kestronctl" online --once --router 0b2c --port "$work/router" --device 4 "${local_link[@]}" \
  >"$work/out" 2>"$work/err" && [[ -s "$work/out" ]] && grep -q "MAB kulcs: #2C" "$work/err"
check "on-line values through the router, channel 0B" $?

finish

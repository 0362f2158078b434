#!/usr/bin/env bash
# relaysim on a real pseudo-terminal, driven by kestronctl through the
# kernel's tty layer: scan at one speed, the automatic speed search, and a
# line that dies in the middle of an answer.
# usage: scan_e2e.sh RELAYSIM KESTRONCTL
set -uo pipefail
relaysim=$1
kestronctl=$2
source "$(dirname "$0")/lib.sh"

# Three relays at 9600 baud, scanned at 9600.
start_sim line1 --relay "1:1:FEEDER PROTECTION F1:KFP11" --relay "1:2:TRANSFORMER DIFF T2:KTD21" \
  --relay "1:4:MOTOR PROTECTION M4:KMP41:9600:0" || exit 1
"$kestronctl" scan --port "$work/line1" --baud 9600 --station 1 --from 0 --to 5 \
  >"$work/scan.out" 2>"$work/scan.err"
rc=$?
pad() { printf '%-38s' "$1"; }
expected="$(pad 'FEEDER PROTECTION F1')#01,#01,@9600,CPU>=I01
$(pad 'TRANSFORMER DIFF T2')#01,#02,@9600,CPU>=I01
$(pad 'MOTOR PROTECTION M4')#01,#04,@9600,CPU<=I99"
[[ $rc -eq 0 && "$(cat "$work/scan.out")" == "$expected" ]]
check "scan lists the three relays in answer order" $?
if [[ "$(cat "$work/scan.out")" != "$expected" ]]; then
  echo "--- got:"; cat "$work/scan.out"; echo "--- stderr:"; cat "$work/scan.err"
fi

# identify one of them, with the monitor lines.
"$kestronctl" identify --port "$work/line1" --station 1 --device 2 -v \
  >"$work/id.out" 2>"$work/id.err"
rc=$?
[[ $rc -eq 0 ]] && grep -qx 'type: KTD21' "$work/id.out" &&
  grep -q '^< Checksum OK (Comp.level:1)$' "$work/id.err"
check "identify names the type and logs the compatibility level" $?

# The automatic speed search finds a relay at 2400 baud on its pass.
start_sim line2 --relay "1:3:SLOW RELAY:KSL1:2400" || exit 1
"$kestronctl" scan --port "$work/line2" --baud auto --station 1 --from 3 --to 3 -v \
  >"$work/auto.out" 2>"$work/auto.err"
rc=$?
[[ $rc -eq 0 && "$(cat "$work/auto.out")" == "$(pad 'SLOW RELAY')#01,#03,@2400,CPU>=I01" ]] &&
  [[ $(grep -c '^> New baudrate: ' "$work/auto.err") -eq 8 ]]
check "automatic speed search finds the 2400 baud relay and makes nine passes" $?

# A line that hangs up in the middle of the answer: the port is lost, the
# session ends with its message, and the port cannot be opened again.
start_sim line3 --relay "1:1:DYING RELAY:KDR1" --hang-up || exit 1
"$kestronctl" identify --port "$work/line3" --station 1 --device 1 >/dev/null 2>"$work/hang.err"
rc=$?
[[ $rc -eq 5 ]] &&
  grep -q "The connection through the communication port was lost" "$work/hang.err"
check "a hang-up mid-answer ends the session with the lost port's message" $?
sleep 0.2
"$kestronctl" identify --port "$work/line3" --station 1 --device 1 >/dev/null 2>"$work/reopen.err"
rc=$?
[[ $rc -eq 3 ]] && grep -q "Opening of communication port was not successfull" "$work/reopen.err"
check "the port that disappeared cannot be opened again" $?

finish

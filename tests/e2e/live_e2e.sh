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

# Primary values are computed with the device's own parameters: a CT
# primary of 400 (the relay is delivered with 1) must show in them.
k params get -o "$work/p.PSV" &&
  python3 - "$work/p.PSV" "$work/ct400.PSV" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
# After the 104-byte header: BayName (16), StationCode, DeviceCode, BaudCode,
# ProtoOpt (2), DevPassword (2), then CTprim (2, low byte first).
data[104 + 23:104 + 25] = (400).to_bytes(2, 'little')
open(sys.argv[2], 'wb').write(data)
PY
k params set -i "$work/ct400.PSV"
check "a CT primary of 400 is downloaded" $?
primary_ok() {  # primary_ok FILE SECONDARY PRIMARY: PRIMARY is SECONDARY x 400 (rounded)
  python3 - "$@" <<'PY'
import sys
values = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) >= 2 and parts[0] not in values:
        values[parts[0]] = parts[1]
secondary, primary = float(values[sys.argv[2]]), float(values[sys.argv[3]])
sys.exit(0 if secondary > 0 and abs(primary - secondary * 400) <= 2 else 1)
PY
}
k online --once && primary_ok "$work/out" IaIn IaA
check "online computes the primary current with the device's CT ratio" $?
k events all && primary_ok "$work/out" EIaIn EIaA
check "events compute the primary current with the device's CT ratio" $?

finish

#!/usr/bin/env bash
# Parameters through the kernel's tty layer: kestronctl params get, a changed
# file downloaded with params set, and a second get that returns it.
# usage: params_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"

start_sim line --devices "$devices" --relay "2:4:MOTOR PROTECTION M4:KMP41" || exit 1
# Two extra silent ticks keep a busy test machine from cutting answers short.
link=(--port "$work/line" --station 2 --device 4 --devices "$devices" --extra-delay 2)

"$kestronctl" params get "${link[@]}" -o "$work/first.PSV" --info "as delivered" >/dev/null 2>"$work/get.err"
check "params get writes the parameter file" $?
[[ $(stat -c %s "$work/first.PSV") -eq $((104 + 34)) ]]
check "the file holds the header and the 34-byte block" $?

# Change every byte of the block except the packed flag byte, which gets all four flags set.
python3 - "$work/first.PSV" "$work/changed.PSV" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
for i in range(104, len(data)):
    data[i] = 0x0F if i == 104 + 32 else (data[i] + 1) & 0xFF
open(sys.argv[2], 'wb').write(data)
PY
"$kestronctl" params set "${link[@]}" -i "$work/changed.PSV" >"$work/set.out" 2>"$work/set.err"
rc=$?
[[ $rc -eq 0 ]] && grep -q "The device's parametering was successfull." "$work/set.err"
check "params set downloads the changed file and the device confirms it" $?

"$kestronctl" params get "${link[@]}" -o "$work/second.PSV" >/dev/null 2>&1
cmp -s <(tail -c 34 "$work/changed.PSV") <(tail -c 34 "$work/second.PSV")
check "a second get returns the changed block" $?

"$kestronctl" params show "${link[@]}" >"$work/show.out" 2>&1
grep -q '^EnI2 *N  On$' "$work/show.out"
check "params show prints the values as the screens show them" $?

finish

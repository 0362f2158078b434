#!/usr/bin/env bash
# Equations through the kernel's tty layer: kestronctl equations show from
# the feeder relay and from a parameter file read from it.
# usage: equations_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"

start_sim line --devices "$devices" --relay "1:3:FEEDER F3:KFP11" --relay "1:4:MOTOR M4:KMP41" || exit 1
# Two extra silent ticks keep a busy test machine from cutting answers short.
link=(--port "$work/line" --station 1 --devices "$devices" --extra-delay 2)

cat >"$work/expected" <<'TXT'
Used resources : 29.6875% (19/64)
! : inverted source     & : latched source
K5_Out = (I>_Trip) + (I>>_Trip) + (I>>>_Trip) + (Io>_Trip) + (Io>>_Trip) + (CBF_Trip)
K6_Out = (I>_Start) * !(Inrush) + (Io>_Start) * !(Inrush)
LED5 = (Th_Alarm) * !(Th_Trip)
LED6 = (AR_Running) + &(AR_Lockout)
LED7 = (TCS_Fault) + !(SelfCheck_OK)
LED8 = 1
AR_Block = (BI3) * (CB_Closed) + &(CBF_Trip)
DR_Trigger = 0
TXT

"$kestronctl" equations show "${link[@]}" --device 3 >"$work/device.out" 2>"$work/device.err"
[[ $? -eq 0 ]] && diff "$work/expected" "$work/device.out"
check "equations show prints the relay's equations and resources" $?

"$kestronctl" params get "${link[@]}" --device 3 -o "$work/feeder.PSV" >/dev/null 2>&1
"$kestronctl" equations show -i "$work/feeder.PSV" --devices "$devices" >"$work/file.out" 2>&1
[[ $? -eq 0 ]] && diff "$work/expected" "$work/file.out"
check "equations show -i prints the same from the parameter file" $?

# The type name of a file's header must name a description of the library.
python3 - "$work/feeder.PSV" "$work/strange.PSV" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[80:90] = b'../KFP11\0\0'
open(sys.argv[2], 'wb').write(data)
PY
"$kestronctl" equations show -i "$work/strange.PSV" --devices "$devices" >/dev/null 2>"$work/strange.err"
[[ $? -eq 4 ]] && grep -q 'cannot name a description' "$work/strange.err"
check "a file whose type is a path is refused" $?

"$kestronctl" equations show "${link[@]}" --device 4 >/dev/null 2>"$work/motor.err"
[[ $? -eq 4 ]] && grep -q 'has no equations' "$work/motor.err"
check "a device type without equations says so" $?

finish

#!/usr/bin/env bash
# Failures through the kernel's tty layer: every one ends kestronctl with a
# non-zero exit and a reason on standard error. A lost or damaged password
# answer never lets a protected operation through; an event block whose
# pointer never settles shows nothing; a port that is missing, not a
# terminal, busy or gone mid-session is named with what is wrong with it.
# usage: faults_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"

relay=(--devices "$devices" --relay "1:1:FEEDER PROTECTION F1:KFP11")
# Two extra silent ticks keep a busy test machine from cutting answers short.
on() { link=(--port "$work/$1" --station 1 --device 1 --devices "$devices" --extra-delay 2); }
k() { "$kestronctl" "$@" "${link[@]}" >"$work/out" 2>"$work/err"; }
unread="The device password could not be read, so the operation was not started."

start_sim clean "${relay[@]}" --password 1234 || exit 1
start_sim dropped "${relay[@]}" --password 1234 --fault-function 14 --no-answer || exit 1
start_sim corrupt "${relay[@]}" --password 1234 --fault-function 14 --bad-checksum || exit 1
start_sim silent "${relay[@]}" --fault-function 0 --no-answer || exit 1
start_sim moving "${relay[@]}" --pointer-moves 1000 || exit 1

on clean
k params get -o "$work/p.PSV"
check "params get from the protected relay" $?
k params set -i "$work/p.PSV"
[[ $? -eq 1 ]] && grep -q "give --password" "$work/err"
check "on a clean line a download without the password is refused" $?

# The password answer lost or corrupted: nothing protected goes ahead, not
# even with the right password, and the reason is given.
for line in dropped corrupt; do
  on $line
  for command in "params set -i $work/p.PSV" "time set" "params set -i $work/p.PSV --password 1234"; do
    # shellcheck disable=SC2086
    k $command
    [[ $? -eq 1 ]] && grep -q "$unread" "$work/err" && ! grep -q "successful" "$work/err"
    check "$line password answer: $command is refused" $?
  done
  k password get
  [[ $? -eq 1 ]] && grep -q "^kestronctl: no valid answer: " "$work/err" && [[ ! -s "$work/out" ]]
  check "$line password answer: password get fails with the reason" $?
done

on silent
k online --once
[[ $? -eq 1 ]] && grep -qx "kestronctl: no valid answer: Device timeout error!" "$work/err"
check "online --once on a silent line fails with the reason" $?

on moving
k events all
[[ $? -eq 1 ]] && [[ ! -s "$work/out" ]] && grep -q "Pointer does not settle" "$work/err"
check "events all of a block whose pointer never settles prints no event" $?

# Ports that do not open: the path and what is wrong with it.
"$kestronctl" identify --port "$work/nothing-here" >"$work/out" 2>"$work/err"
[[ $? -eq 3 ]] && grep -q "(COM1): $work/nothing-here does not exist" "$work/err"
check "a missing port is named as missing" $?
"$kestronctl" identify --port "$work" >"$work/out" 2>"$work/err"
[[ $? -eq 3 ]] && grep -q "(COM1): $work is not a serial device" "$work/err"
check "a folder is not a serial device" $?
flock "$work/clean" sleep 10 &
holder=$!
sleep 0.3
on clean
k identify
[[ $? -eq 3 ]] && grep -q "(COM1): $work/clean is used by another program" "$work/err"
check "a port another program holds is named as busy" $?
kill $holder 2>/dev/null
wait $holder 2>/dev/null

# The line goes away mid-session: a long scan is cut short with the lost
# port's message.
start_sim vanishing "${relay[@]}" || exit 1
vanishing=${pids[-1]}
link=(--port "$work/vanishing" --station 1 --from 2 --to 250 --extra-delay 2)
k scan &
scanner=$!
sleep 1.5
kill "$vanishing"
wait "$scanner"
rc=$?
[[ $rc -eq 5 ]] && grep -q "The connection through the communication port was lost" "$work/err" &&
  [[ $(grep -c "communication port was lost" "$work/err") -eq 1 ]]
check "a line that vanishes ends the session with exit 5 and one message (got $rc)" $?

finish

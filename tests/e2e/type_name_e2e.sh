#!/usr/bin/env bash
# A device whose type name points outside the device library: every command
# that loads a description by the reported name refuses the name and opens no
# file outside the library, though a description lies where the name points.
# usage: type_name_e2e.sh RELAYSIM KESTRONCTL DEVICES_DIR
set -uo pipefail
relaysim=$1
kestronctl=$2
devices=$3
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/lib"
cp "$devices/KMP41.GRF" "$work/EVIL.GRF"
cp "$devices/KMP41.BLK" "$work/EVIL.BLK"
# The relay's own description is found through the same name, so it answers
# as a motor relay would.
start_sim line --devices "$work/lib" --relay "1:1:ODD RELAY:../EVIL" || exit 1
link=(--port "$work/line" --station 1 --device 1 --devices "$work/lib" --extra-delay 2)

for command in "params get -o $work/p.PSV" "params show" "online --once" "events all" \
               "digital all"; do
  # shellcheck disable=SC2086
  "$kestronctl" $command "${link[@]}" >"$work/out" 2>"$work/err"
  status=$?
  [[ $status -eq 4 ]] &&
    grep -q 'cannot name a description file: "../EVIL"' "$work/err" && [[ ! -e "$work/p.PSV" ]]
  check "$command refuses the type name ../EVIL (exit $status)" $?
done

finish

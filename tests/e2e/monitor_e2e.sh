#!/usr/bin/env bash
# The protocol monitor, the device debugger and the documentation download
# through the kernel's tty layer, against good and misbehaving relays.
# usage: monitor_e2e.sh RELAYSIM KESTRONCTL MAPFILE
set -uo pipefail
relaysim=$1
kestronctl=$2
mapfile=$3
source "$(dirname "$0")/lib.sh"

relay=(--relay "1:2:FEEDER PROTECTION F2:KFP11")
start_sim line "${relay[@]}" || exit 1
start_sim line_exact "${relay[@]}" --docs-size 192000 || exit 1
start_sim line_damaged "${relay[@]}" --docs-damaged || exit 1
start_sim line_unsafe "${relay[@]}" --docs-unsafe || exit 1
start_sim line_empty "${relay[@]}" --docs-length 192001 || exit 1
start_sim line_silent "${relay[@]}" --debug-silent-after 2 || exit 1
# Two extra silent ticks keep a busy test machine from cutting answers short.
k() {  # k LINE ARGS...
  local line=$1
  shift
  "$kestronctl" "$@" --port "$work/$line" --station 1 --device 2 --extra-delay 2 \
    >"$work/out" 2>"$work/err"
}

k line monitor identify && grep -q "^> Port : " "$work/err" &&
  grep -q "^< Checksum OK (Comp.level:1)" "$work/err"
check "monitor prints the monitor lines of another command" $?

k line peek '$8000' --word --count 2 --every 100 --times 3 &&
  [[ $(grep -c '^#' "$work/out") -eq 6 ]] && grep -qx "#0003   3       3" "$work/out"
check "peek watches words that change with every reading" $?

k line peek relay_name --map "$mapfile" && grep -qx "#4B   75    75    K" "$work/out" &&
  [[ $(grep -c '^#' "$work/out") -eq 16 ]]
check "peek finds a symbol in the map file" $?

k line peek '$1A2B3'; [[ $? -eq 2 ]]
check "peek refuses an address above \$FFFF" $?

k line_silent peek '$8000' --every 100 --times 5; [[ $? -eq 1 ]] &&
  grep -q "(char). Debug process terminated." "$work/err"
check "a relay that stops answering ends the debugger with its message" $?
k line_silent identify && grep -q "^name: FEEDER PROTECTION F2" "$work/out"
check "and the relay is reachable again afterwards" $?

k line docs list && grep -q "^README.TXT  *Read me first" "$work/out" &&
  [[ $(grep -c 'TXT\|CSV' "$work/out") -eq 3 ]]
check "docs list shows the relay's stored files" $?

mkdir -p "$work/docs"
k line docs get README.TXT SETTINGS.CSV -C "$work/docs" && [[ -s "$work/docs/README.TXT" ]] &&
  grep -q "^I>;1.20;In" "$work/docs/SETTINGS.CSV" && [[ ! -e "$work/docs/WIRING.TXT" ]] &&
  grep -q "File(s) download successfully finished." "$work/err"
check "docs get extracts the named files" $?

k line docs get README.TXT -C "$work/docs"; [[ $? -eq 1 ]] && grep -q "alredy exists" "$work/err"
check "an existing file is not overwritten without --yes" $?

# (Downloading all of it takes minutes at 9600 baud: the unit tests do that.)
k line_exact docs list && grep -qx "archive: 192000 bytes" "$work/out"
check "an archive of exactly 192 000 bytes is listed" $?

mkdir -p "$work/damaged"
k line_damaged docs get -C "$work/damaged"; [[ $? -eq 1 ]] && grep -q "is damaged" "$work/err" &&
  [[ -z $(ls -A "$work/damaged") ]]
check "a damaged archive is reported and leaves no file" $?

mkdir -p "$work/unsafe/in"
k line_unsafe docs get -C "$work/unsafe/in"; [[ $? -eq 1 ]] && grep -q "cannot be used: ../OUTSIDE.TXT" "$work/err" &&
  [[ ! -e "$work/unsafe/OUTSIDE.TXT" ]] && [[ -z $(ls -A "$work/unsafe/in") ]]
check "a name leading out of the folder is refused" $?

k line_empty docs list; [[ $? -eq 1 ]] && grep -q "There are no files in the device." "$work/err"
check "an archive length above 192 000 means no files" $?

finish

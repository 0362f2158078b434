#!/usr/bin/env bash
# Makes seed inputs for description_fuzz from the sample device library:
# make_seeds.sh DEVICES_DIR OUT_DIR
set -euo pipefail
shopt -s nullglob
devices=$1
out=$2
mkdir -p "$out"
for gra in "$devices"/*.GRA; do
  base=${gra%.GRA}
  name=$(basename "$base")
  { printf '\x00'; cat "$base.GRA"; printf '\x00\x01\x02\x03'; cat "$base.BLA"; } >"$out/$name-plain"
  if [[ -f "$base.GRF" && -f "$base.BLK" ]]; then
    { printf '\x01'; cat "$base.GRF"; printf '\x00\x01\x02\x03'; cat "$base.BLK"; } >"$out/$name-coded"
  fi
done

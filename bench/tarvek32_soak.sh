#!/usr/bin/env bash
# Soak of the remote server: CLIENTS kestronctl clients, each polling the
# on-line values of its own device through tarvek32 for SECONDS, on
# CLIENTS/2 simulated lines. Every answer is checked by the client (checksum, sender,
# length): a lost or crossed answer ends that client with an error, which
# fails the soak. The server's resident memory is sampled every 10 s. Two
# clients share each line, as a station's line would be shared.
# usage: bench/tarvek32_soak.sh BUILD_DIR [SECONDS=600] [CLIENTS=20]
set -uo pipefail
build=$1
seconds=${2:-600}
clients=${3:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
devices="$root/devices"
relaysim="$build/sim/relaysim"
kestronctl="$build/tools/kestronctl"
tarvek32="$build/tools/tarvek32"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

lines=$(((clients + 1) / 2))
per_line=$(((clients + lines - 1) / lines))
server_args=()
for l in $(seq 1 $lines); do
  relays=()
  for d in $(seq 1 "$per_line"); do
    relays+=(--relay "$l:$d:SOAK RELAY $l-$d:KFP11:38400")
  done
  "$relaysim" --link "$work/line$l" --devices "$devices" --quiet "${relays[@]}" \
    >"$work/sim$l.out" 2>&1 &
  pids+=($!)
  server_args+=(--line "$work/line$l:38400@$l")
done
sleep 1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$tarvek32" "${server_args[@]}" --listen "127.0.0.1:$port" 2>"$work/server.err" &
server=$!
pids+=($server)
sleep 0.5

client_pids=()
for c in $(seq 0 $((clients - 1))); do
  station=$((c % lines + 1))
  device=$((c / lines + 1))
  (
    "$kestronctl" online 100000000 --port TARVEK32 --server "127.0.0.1:$port" \
      --station "$station" --device "$device" --devices "$devices" --extra-delay 2 \
      >"$work/client$c.out" 2>"$work/client$c.err"
    echo "kestronctl ended with status $? at $(date +%T)" >>"$work/client$c.err"
  ) &
  client_pids+=($!)
  pids+=($!)
done

rss() { awk '/VmRSS/ {print $2}' "/proc/$server/status"; }
echo "soak: $clients clients, $lines lines, ${seconds} s"
samples=()
start=$(date +%s)
while (($(date +%s) - start < seconds)); do
  sleep 10
  samples+=("$(rss)")
  echo "soak: $(($(date +%s) - start)) s, server RSS ${samples[-1]} kB"
done

failed=0
rounds=0
for c in $(seq 0 $((clients - 1))); do
  if grep -q "kestronctl ended" "$work/client$c.err"; then
    echo "soak: client $c stopped early:"
    tail -3 "$work/client$c.err"
    failed=1
  fi
  # A round is one block of values; blocks are separated by an empty line.
  n=$(($(grep -c '^$' "$work/client$c.out") + 1))
  rounds=$((rounds + n))
done
for p in "${client_pids[@]}"; do kill "$p" 2>/dev/null; done
echo "soak: $rounds on-line answers in all, $((rounds / seconds)) per second"
echo "soak: server RSS first ${samples[0]} kB, last ${samples[-1]} kB, max $(printf '%s\n' "${samples[@]}" | sort -n | tail -1) kB"
first=${samples[0]}
last=${samples[-1]}
if ((last > first + 2048)); then
  echo "soak: server memory grew by more than 2 MB"
  failed=1
fi
((failed == 0)) && echo "soak: passed" || echo "soak: FAILED"
exit $failed

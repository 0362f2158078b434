# Shared by the demo, the pictures and the start-up benchmark: a simulated
# relay line on a pseudo-terminal and a settings file that maps COM1 to it.
# Source it after setting $build; it sets $work and stops the relay on exit.

work=$(mktemp -d)
sim_pid=
demo_line_cleanup() {
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap demo_line_cleanup EXIT

# start_relay ARGS...: relaysim on $work/line; its listing goes to $work/sim.err.
start_relay() {
  "$build/sim/relaysim" --link "$work/line" "$@" >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -q '^relaysim: ' "$work/sim.out" 2>/dev/null && return 0
    sleep 0.05
  done
  cat "$work/sim.err" >&2
  echo "relaysim did not start" >&2
  return 1
}

# write_settings [LINES...]: $work/settings.reg with COM1 on the line, the
# sample library, and any further value lines; exported as KESTRON_SETTINGS.
write_settings() {
  {
    printf '[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"%s"="COM1"\n\n' "$work/line"
    printf '[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]\n'
    printf '"ComPort"=dword:00000001\n"BaudRate"=dword:00002580\n'
    printf '"Device Directory"="%s"\n' "$PWD/devices"
    for line in "$@"; do printf '%s\n' "$line"; done
  } >"$work/settings.reg"
  export KESTRON_SETTINGS="$work/settings.reg"
}

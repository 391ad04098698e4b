# Sourced by the benchmarks that drive several simulated writers: a scratch folder that goes
# when the script ends, with every process started here, and writers started with
# `romwriter-cli simulate`, each with a chip file of its own.
# Needs: cli (romwriter-cli's path). Sets: work (the scratch folder), pids.

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_simulated_writers COUNT [SIMULATE_OPTION...]: starts COUNT writers and sets `ports` to
# their devices once each has printed its own.
start_simulated_writers() {
  local count=$1
  shift
  ports=()
  for i in $(seq 1 "$count"); do
    "$cli" simulate "$@" --chip "$work/chip$i.bin" > "$work/port$i" 2>/dev/null &
    pids+=($!)
  done
  for i in $(seq 1 "$count"); do
    until [ -s "$work/port$i" ]; do sleep 0.1; done
    ports+=("$(head -n1 "$work/port$i")")
  done
}

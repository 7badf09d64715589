# Sourced by the demo and the benchmark scripts: starts the camera emulator on 127.0.0.1
# and stops it again by its pid.
#   start_camsim WORKDIR ARGS...   sets camsim_pid and camsim_ready (its JSON line)
#   camsim_port NAME               one port of the ready line (command, upload, http, rtsp)
#   stop_camsim

camsim_pid=""
camsim_ready=""

start_camsim() {
  local work=$1
  shift
  # A ready line left by an earlier emulator in WORKDIR would name its ports.
  rm -f "$work/camsim.out"
  "$NORVA_BUILD/bin/camsim" --command-port 0 --upload-port 0 --http-port 0 --rtsp-port 0 "$@" \
    <"/dev/null" >"$work/camsim.out" 2>"$work/camsim.err" &
  camsim_pid=$!
  for _ in $(seq 100); do
    camsim_ready=$(head -n 1 "$work/camsim.out" 2>/dev/null || true)
    [ -n "$camsim_ready" ] && return 0
    kill -0 "$camsim_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "camsim did not come up" >&2
  cat "$work/camsim.err" >&2
  return 1
}

camsim_port() {
  sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p" <<<"$camsim_ready"
}

stop_camsim() {
  [ -n "$camsim_pid" ] || return 0
  kill "$camsim_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$camsim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$camsim_pid" 2>/dev/null; then kill -9 "$camsim_pid"; fi
  wait "$camsim_pid" 2>/dev/null || true
  camsim_pid=""
}

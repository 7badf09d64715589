#!/usr/bin/env bash
# Processor time of 20 s of camsim's 1280x720 25 fps live stream on
# 127.0.0.1: the client's player and LiveWindow painting offscreen against a
# bare rtspsrc + decodebin + videoconvert + appsink pipeline decoding to the
# same pixel format (the least work that shows the same pictures: it does not
# paint them), each in a process of its own (bench_live_cpu) so that
# each account holds one side's work; camsim's own time is not counted.
# Sides alternate over the rounds and their times are added up. A side that
# shows fewer pictures costs less, so both must have shown the same number
# of pictures, within 5% (30% in a smoke run), or the run fails. The last line is
# "live-cpu ratio=X target=1.5", X the client's time over the bare
# pipeline's.
#
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (2),
# NORVA_BENCH_SECONDS the seconds watched per run (20).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_live_cpu"
rounds=${NORVA_BENCH_ROUNDS:-2}
seconds=${NORVA_BENCH_SECONDS:-20}
[ -x "$client" ] || { echo "live-cpu: $client is missing (build first)" >&2; exit 2; }

# shellcheck source=scripts/lib/camsim.sh
source "$here/scripts/lib/camsim.sh"
work=$(mktemp -d)
trap 'stop_camsim; rm -rf "$work"' EXIT
start_camsim "$work" --stream-size 1280x720
port=$(camsim_port rtsp)

# Prints the processor seconds and the pictures of one side's run.
run_side() {
  local line
  line=$(QT_QPA_PLATFORM=offscreen "$client" "$1" "$port" "$seconds") || return 1
  echo "live-cpu $1: $line" >&2
  sed -n 's/.*cpu_s=\([0-9.]*\) frames=\([0-9]*\).*/\1 \2/p' <<<"$line"
}

client_s=0 bare_s=0 client_frames=0 bare_frames=0
for round in $(seq "$rounds"); do
  order="client bare"
  [ $((round % 2)) -eq 1 ] || order="bare client"
  for side in $order; do
    read -r used frames < <(run_side "$side") || true
    [ -n "${frames:-}" ] || { echo "${0##*/}: the $side side did not run to its end" >&2; exit 1; }
    if [ "$side" = client ]; then
      client_s=$(awk -v a="$client_s" -v b="$used" 'BEGIN { print a + b }')
      client_frames=$((client_frames + frames))
    else
      bare_s=$(awk -v a="$bare_s" -v b="$used" 'BEGIN { print a + b }')
      bare_frames=$((bare_frames + frames))
    fi
  done
done
echo "live-cpu pictures: client $client_frames, bare pipeline $bare_frames"
# A smoke run's 2 s are mostly the stream's start, whose length varies.
tolerance=0.05
[ -z "${NORVA_BENCH_SMOKE:-}" ] || tolerance=0.3
if ! awk -v c="$client_frames" -v b="$bare_frames" -v t="$tolerance" \
  'BEGIN { exit !(b > 0 && c >= (1 - t) * b && c <= (1 + t) * b) }'; then
  echo "live-cpu: the two sides showed different numbers of pictures; the times do not compare" >&2
  exit 1
fi
awk -v c="$client_s" -v b="$bare_s" -v r="$rounds" -v s="$seconds" 'BEGIN {
  printf "live-cpu client=%.2f s, bare pipeline=%.2f s of processor time over %d x %d s\n", c, b, r, s
  printf "live-cpu ratio=%.2f target=1.5\n", c / b
}'

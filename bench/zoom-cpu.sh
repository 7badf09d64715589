#!/usr/bin/env bash
# Processor time of playing a local 720p 30 fps recording in the player's
# picture widget (offscreen, 1280 x 720), zoomed 8x by the wheel against the
# picture whole (the same player, decoding and painting the same pictures,
# so the ratio is what the zoom itself costs), each in a process of its own (bench_zoom_cpu). Sides
# alternate over the rounds and their times are added up. A side that paints
# fewer pictures costs less, so both must have painted the same number,
# within 5% (30% in a smoke run), or the run fails. The last line is
# "zoom-cpu ratio=X target=1.2", X the zoomed time over the whole picture's.
#
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (2),
# NORVA_BENCH_SECONDS the seconds played per run (15).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_zoom_cpu"
rounds=${NORVA_BENCH_ROUNDS:-2}
seconds=${NORVA_BENCH_SECONDS:-15}
[ -x "$client" ] || { echo "zoom-cpu: $client is missing (build first)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "zoom-cpu: ffmpeg is missing (scripts/deps installs it)" >&2; exit 2; }

data="$build/bench-data"
file="$data/seek-720p30.mp4"
# shellcheck source-path=SCRIPTDIR source=lib/recording.sh
. "$(dirname "$0")/lib/recording.sh"
make_once zoom-cpu "$file" test_picture_h264 "size=1280x720:rate=30:duration=30" silent

run_side() {
  local line
  line=$(QT_QPA_PLATFORM=offscreen timeout 300 "$client" "$1" "$file" "$seconds") || return 1
  echo "zoom-cpu $1: $line" >&2
  sed -n 's/.*cpu_s=\([0-9.]*\) frames=\([0-9]*\).*/\1 \2/p' <<<"$line"
}

zoomed_s=0 whole_s=0 zoomed_frames=0 whole_frames=0
for round in $(seq "$rounds"); do
  order="zoomed whole"
  [ $((round % 2)) -eq 1 ] || order="whole zoomed"
  for side in $order; do
    read -r used frames < <(run_side "$side") || true
    [ -n "${frames:-}" ] || { echo "${0##*/}: the $side side did not run to its end" >&2; exit 1; }
    if [ "$side" = zoomed ]; then
      zoomed_s=$(awk -v a="$zoomed_s" -v b="$used" 'BEGIN { print a + b }')
      zoomed_frames=$((zoomed_frames + frames))
    else
      whole_s=$(awk -v a="$whole_s" -v b="$used" 'BEGIN { print a + b }')
      whole_frames=$((whole_frames + frames))
    fi
  done
done
echo "zoom-cpu pictures painted: zoomed $zoomed_frames, whole $whole_frames"
tolerance=0.05
[ -z "${NORVA_BENCH_SMOKE:-}" ] || tolerance=0.3
if ! awk -v z="$zoomed_frames" -v w="$whole_frames" -v t="$tolerance" \
  'BEGIN { exit !(w > 0 && z >= (1 - t) * w && z <= (1 + t) * w) }'; then
  echo "zoom-cpu: the two sides painted different numbers of pictures; the times do not compare" >&2
  exit 1
fi
awk -v z="$zoomed_s" -v w="$whole_s" -v r="$rounds" -v s="$seconds" 'BEGIN {
  printf "zoom-cpu zoomed 8x=%.2f s, whole=%.2f s of processor time over %d x %d s\n", z, w, r, s
  printf "zoom-cpu ratio=%.2f target=1.2\n", z / w
}'

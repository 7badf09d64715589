#!/usr/bin/env bash
# The seek and step benchmarks share all but the measure: on a paused local
# 720p recording (a key frame every second) bench_player_seek times NAME
# ("seek": an accurate seek into the middle of a group of pictures to its
# picture; "step": a frame step forward and back to the picture before) in
# the client's GstMediaPlayer against a bare playbin3 with an appsink, built
# as the client builds its own (same element, flags, sink and caps), in the
# same process, alternating. The last line is "NAME ratio=X target=1.2", X the
# client's median time over the bare playbin3's.
#
# The recording is made once with ffmpeg and kept in the build directory.
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (30).
# Usage: bash bench/lib/player-seek.sh seek|step
set -euo pipefail
name=${1:?usage: player-seek.sh seek|step}

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_player_seek"
rounds=${NORVA_BENCH_ROUNDS:-30}
[ -x "$client" ] || { echo "$name: $client is missing (build first)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "$name: ffmpeg is missing (scripts/deps installs it)" >&2; exit 2; }

data="$build/bench-data"
file="$data/seek-720p30.mp4"
picture="size=1280x720:rate=30:duration=30"
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  file="$data/seek-smoke.mp4"
  picture="size=320x240:rate=30:duration=3"
fi
# shellcheck source-path=SCRIPTDIR source=recording.sh
. "$(dirname "$0")/recording.sh"
make_once "$name" "$file" test_picture_h264 "$picture" silent

line=$(timeout 600 "$client" "$name" "$file" "$rounds")
echo "$name: $line"
client_ms=$(sed -n 's/.*client_ms=\([0-9.]*\).*/\1/p' <<<"$line")
bare_ms=$(sed -n 's/.*bare_ms=\([0-9.]*\).*/\1/p' <<<"$line")
awk -v n="$name" -v c="$client_ms" -v b="$bare_ms" 'BEGIN {
  printf "%s client median=%.1f ms, bare playbin3 median=%.1f ms\n", n, c, b
  printf "%s ratio=%.2f target=1.2\n", n, c / b
}'

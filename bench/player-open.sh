#!/usr/bin/env bash
# Opens a local 30 s 720p H.264 recording and times it to its first picture,
# with the client's GstMediaPlayer and with a bare playbin3 + appsink, in the
# same process, alternating (bench_player_open). The reference is built as
# the client builds its own pipeline (same element, flags, sink and caps), so
# both do the same work and the ratio is the client's own overhead. The last
# line is "player-open ratio=X target=1.2", X being the client's median time
# over the bare playbin3's.
#
# The recording is made once with ffmpeg and kept in the build directory.
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (15).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_player_open"
rounds=${NORVA_BENCH_ROUNDS:-15}
[ -x "$client" ] || { echo "player-open: $client is missing (build first)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "player-open: ffmpeg is missing (scripts/deps installs it)" >&2; exit 2; }

data="$build/bench-data"
file="$data/player-open-720p30.mp4"
picture="size=1280x720:rate=30:duration=30"
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  file="$data/player-open-smoke.mp4"
  picture="size=320x240:rate=30:duration=2"
fi
# shellcheck source-path=SCRIPTDIR source=lib/recording.sh
. "$(dirname "$0")/lib/recording.sh"
make_once player-open "$file" test_picture_h264 "$picture" sound

line=$(timeout 600 "$client" "$file" "$rounds")
echo "player-open: $line"
client_ms=$(sed -n 's/.*client_ms=\([0-9.]*\).*/\1/p' <<<"$line")
bare_ms=$(sed -n 's/.*bare_ms=\([0-9.]*\).*/\1/p' <<<"$line")
awk -v c="$client_ms" -v b="$bare_ms" 'BEGIN {
  printf "player-open client median=%.1f ms, bare playbin3 median=%.1f ms\n", c, b
  printf "player-open ratio=%.2f target=1.2\n", c / b
}'

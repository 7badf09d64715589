#!/usr/bin/env bash
# Two 720p 30 fps recordings of one drive played one after the other: the
# largest pause between two pictures reaching the window, in frame
# intervals, when the player hands the second file to the same pipeline,
# printed against the same figure for stopping and opening the second file
# (bench_player_drive). The last line is "drive ratio=X target=1.5", X the
# gapless figure itself (1 means not a single picture late): the reference
# is the ideal, a picture every frame interval; stopping and opening the
# next file is printed beside it as what a player without hand-over does.
# A round counts only when the second file really played.
#
# The recordings are made once with GStreamer and kept in the build directory.
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (4).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_player_drive"
rounds=${NORVA_BENCH_ROUNDS:-4}
[ -x "$client" ] || { echo "drive: $client is missing (build first)" >&2; exit 2; }
command -v gst-launch-1.0 >/dev/null || { echo "drive: gst-launch-1.0 is missing (scripts/deps installs it)" >&2; exit 2; }

data="$build/bench-data/drive"
size="width=1280,height=720"
frames=300
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  data="$build/bench-data/drive-smoke"
  size="width=320,height=240"
  frames=30
fi
# A moving ball and the running time: a late picture shows as a jump.
ball_h264() {
  gst-launch-1.0 -q videotestsrc num-buffers=$frames pattern=ball ! "video/x-raw,$size,framerate=30/1" \
    ! timeoverlay ! x264enc key-int-max=30 speed-preset=veryfast ! mp4mux ! filesink location="$1"
}
# shellcheck source-path=SCRIPTDIR source=lib/recording.sh
. "$(dirname "$0")/lib/recording.sh"
for name in 20240506_070809_001.mp4 20240506_070819_002.mp4; do
  make_once drive "$data/$name" ball_h264
done

line=$(timeout 600 "$client" "$data/20240506_070809_001.mp4" "$data/20240506_070819_002.mp4" 30 "$rounds")
echo "drive: $line"
gapless=$(sed -n 's/.*gapless_frames=\([0-9.]*\).*/\1/p' <<<"$line")
reopen=$(sed -n 's/.*reopen_frames=\([0-9.]*\).*/\1/p' <<<"$line")
echo "drive largest pause: next file in the same pipeline ${gapless} frames, stopped and opened ${reopen} frames"
echo "drive ratio=${gapless} target=1.5"

#!/usr/bin/env bash
# Copies 60 s of a drive, two 720p recordings of 30 s with AAC sound, into
# one MP4 without re-encoding: the client's ClipExporter against the bare
# stream-copy pipeline of gst-launch-1.0 (concat ! h264parse ! mp4mux for the
# pictures, concat into the same mp4mux for the sound), in the same
# process, alternating (bench_export). The bare pipeline is what one would
# write by hand to copy the same streams, with nothing the copy does not need.
# Both clips are then decoded and must hold every picture of both files in
# order (the recordings carry their numbers) and last 60 s, or the run fails.
# The last line is "export ratio=X target=1.3", X the client's median time
# over the bare one's.
#
# The recordings are made once with ffmpeg (scripts/lib/counter-video) and
# kept in the build directory.
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (9).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_export"
rounds=${NORVA_BENCH_ROUNDS:-9}
[ -x "$client" ] || { echo "export: $client is missing (build first)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "export: ffmpeg is missing (scripts/deps installs it)" >&2; exit 2; }

data="$build/bench-data"
size=1280x720 rate=30 seconds=30
stem=export-720p30-aac-counted
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  size=320x240 seconds=3
  stem=export-smoke-aac-counted
fi
# shellcheck source-path=SCRIPTDIR source=lib/recording.sh
. "$(dirname "$0")/lib/recording.sh"
for part in a b; do
  make_once export "$data/$stem-$part.mp4" counted_h264 "$size" "$rate" "$seconds"
done
work=$(mktemp -d "$data/export.XXXXXX")
trap 'rm -rf "$work"' EXIT

line=$(timeout 900 "$client" "$data/$stem-a.mp4" "$data/$stem-b.mp4" "$work" $((rate * seconds)) "$rate" "$rounds")
echo "export: $line"
client_ms=$(sed -n 's/.*client_ms=\([0-9.]*\).*/\1/p' <<<"$line")
bare_ms=$(sed -n 's/.*bare_ms=\([0-9.]*\).*/\1/p' <<<"$line")
awk -v c="$client_ms" -v b="$bare_ms" 'BEGIN {
  printf "export client median=%.1f ms, bare gst-launch pipeline median=%.1f ms\n", c, b
  printf "export ratio=%.2f target=1.3\n", c / b
}'

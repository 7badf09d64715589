#!/usr/bin/env bash
# Times the live view to its first picture on screen: LiveWindow with the
# client's GstMediaPlayer against a bare rtspsrc + decodebin + appsink
# pipeline with the same source settings, both on camsim's stream on
# 127.0.0.1, alternating in one process (bench_live_first_frame, which runs
# and stops camsim itself). The last line is
# "live-first-frame ratio=X target=1.2", X being the client's median time
# over the bare pipeline's. The bare pipeline is the shortest one that
# decodes the same stream with the same source settings (latency, transport)
# into the client's pixel format; it paints nothing, so the ratio holds the
# client's whole way to the screen.
#
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the rounds (11).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_live_first_frame"
rounds=${NORVA_BENCH_ROUNDS:-11}
[ -x "$client" ] || { echo "live-first-frame: $client is missing (build first)" >&2; exit 2; }

# No outer time-out: every wait inside is bounded, and a killed benchmark
# could not stop its camsim.
line=$(QT_QPA_PLATFORM=offscreen "$client" "$rounds")
echo "live-first-frame: $line"
client_ms=$(sed -n 's/.*client_ms=\([0-9.]*\).*/\1/p' <<<"$line")
bare_ms=$(sed -n 's/.*bare_ms=\([0-9.]*\).*/\1/p' <<<"$line")
awk -v c="$client_ms" -v b="$bare_ms" 'BEGIN {
  printf "live-first-frame client median=%.1f ms, bare pipeline median=%.1f ms\n", c, b
  printf "live-first-frame ratio=%.2f target=1.2\n", c / b
}'

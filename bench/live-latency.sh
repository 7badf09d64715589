#!/usr/bin/env bash
# Measures the live view's delay on loopback: camsim paints its picture in a
# marker colour, and the time until the colour is painted at the centre of
# LiveWindow's picture (the client's GstMediaPlayer) is set against the time
# until a bare rtspsrc + decodebin + appsink pipeline with the same source
# settings has it, both watching at once in one process
# (bench_live_latency, which runs and stops camsim itself). The bare side
# should sit near the 180 ms jitter buffer. The last line is
# "live-latency ratio=X target=1.3", X being the client's median delay over
# the bare pipeline's. The bare pipeline is the shortest one that decodes the
# same stream with the same jitter buffer; a shorter buffer would show the
# picture sooner but not the same picture the camera sends.
#
# NORVA_BUILD names the build directory; NORVA_BENCH_ROUNDS the markers (11).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_live_latency"
markers=${NORVA_BENCH_ROUNDS:-11}
[ -x "$client" ] || { echo "live-latency: $client is missing (build first)" >&2; exit 2; }

# No outer time-out: every wait inside is bounded, and a killed benchmark
# could not stop its camsim.
line=$(QT_QPA_PLATFORM=offscreen "$client" "$markers")
echo "live-latency: $line"
client_ms=$(sed -n 's/.*client_ms=\([0-9.]*\).*/\1/p' <<<"$line")
bare_ms=$(sed -n 's/.*bare_ms=\([0-9.]*\).*/\1/p' <<<"$line")
awk -v c="$client_ms" -v b="$bare_ms" 'BEGIN {
  printf "live-latency client median delay=%.1f ms, bare pipeline median delay=%.1f ms\n", c, b
  printf "live-latency ratio=%.2f target=1.3\n", c / b
}'

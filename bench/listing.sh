#!/usr/bin/env bash
# Lists 10,000 synthetic entries from the camera emulator on 127.0.0.1
# through the client's window and through a bare socket client, side by
# side. The bare client makes the same exchange (the SD check, then each
# list entry by entry) on a blocking socket and looks at nothing but the
# start of each answer: the least any client can do to get the same listing
# from this camera, so the ratio is what the client's parsing, checks and
# table cost. The last line is
# "listing ratio=X target=1.3", X being the client's time over the bare
# client's.
set -euo pipefail
: "${NORVA_BUILD:?NORVA_BUILD must name the build directory}"
entries=10000
[ -z "${NORVA_BENCH_SMOKE:-}" ] || entries=200
work=$(mktemp -d)
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT

start_camsim "$work" --synthetic-videos "$entries" --synthetic-size 1000000
export QT_QPA_PLATFORM=offscreen
timeout 600 "$NORVA_BUILD/bin/bench_listing" "$(camsim_port command)" "$entries"

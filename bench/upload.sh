#!/usr/bin/env bash
# Uploads a 64 MiB firmware file to the camera emulator on 127.0.0.1, with
# the client's FirmwareUpload and with a plain socket client (bench_upload:
# one buffer, one CRC call, blocking writes as large as the kernel takes),
# each from the file to the camera's verdict, alternating which goes first.
# Each side is timed for its own work, summing and sending: the 100 ms pause
# the camera is given after the announcement and the connection's set-up are
# left out of both. The last line is "upload ratio=X target=1.5", X being the
# client's time over the plain client's; the line before it is the longest
# time the client's event loop was blocked during its uploads, which must
# stay under 100 ms.
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
program="$build/bin/bench_upload"
for needed in "$build/bin/camsim" "$program"; do
  [ -x "$needed" ] || { echo "upload: $needed is missing (build first)" >&2; exit 2; }
done
size_mib=64
[ -z "${NORVA_BENCH_SMOKE:-}" ] || size_mib=4

parent=${NORVA_BENCH_DIR:-/dev/shm}
if ! [ -d "$parent" ] || ! [ -w "$parent" ] ||
   [ "$(df -P -k "$parent" | awk 'NR == 2 { print $4 }')" -lt $(((size_mib + 64) * 1024)) ]; then
  parent=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$parent/norva-upload.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT

head -c $((size_mib * 1048576)) /dev/urandom >"$work/firmware.img"
start_camsim "$work"
timeout 900 "$program" "$(camsim_port command)" "$(camsim_port upload)" "$work/firmware.img"

#!/usr/bin/env bash
# Crc32b::FileCrc32 on a 256 MiB file against zlib's streaming loop over the
# same file (read(2) and crc32 block by block; bench_crc says why that is the
# strongest plain reference). The last line is "crc ratio=X target=0.9",
# X being the client's throughput over the reference's. The file lives on a
# RAM disk when there is room, so the sum is measured rather than the disk.
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
program="$build/bin/bench_crc"
[ -x "$program" ] || { echo "crc: $program is missing (build first)" >&2; exit 2; }
size_mib=256
[ -z "${NORVA_BENCH_SMOKE:-}" ] || size_mib=8

parent=${NORVA_BENCH_DIR:-/dev/shm}
if ! [ -d "$parent" ] || ! [ -w "$parent" ] ||
   [ "$(df -P -k "$parent" | awk 'NR == 2 { print $4 }')" -lt $(((size_mib + 64) * 1024)) ]; then
  parent=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$parent/norva-crc.XXXXXX")
trap 'rm -rf "$work"' EXIT

head -c $((size_mib * 1048576)) /dev/urandom >"$work/firmware.img"
# Not exec: the trap must still remove the file when the program ends.
"$program" "$work/firmware.img"

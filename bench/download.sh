#!/usr/bin/env bash
# Downloads a 1 GiB recording from the camera emulator on 127.0.0.1, once with
# the client's engine (bench_download) and once with curl, and compares the
# throughputs. The last line is "download ratio=X target=1.0", X being the
# client's throughput over curl's. The engine's memory growth must stay below
# 64 MiB: it streams to disk and bounds its read buffer.
#
# curl is the strongest plain HTTP client at hand: it streams the body to the
# file with no checks of its own. Both are timed alike, from process start
# until the file is safely on disk:
# the engine flushes its file to disk before it reports success, so curl's
# copy is flushed too (sync FILE) before its clock stops.
#
# NORVA_BUILD names the build directory (bin/camsim, bin/bench_download).
# NORVA_BENCH_DIR chooses where the files land; by default a RAM disk when it
# has room, so the transfer is measured rather than the disk.
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
camsim="$build/bin/camsim"
client="$build/bin/bench_download"
size=1073741824
[ -z "${NORVA_BENCH_SMOKE:-}" ] || size=$((16 * 1048576))
# The emulator names its generated recordings by a fixed clock starting at
# 2024-01-01 00:00 with the sequence number 000: this is the first one.
name=20240101_000000_000.mp4
memory_target_mib=64

for program in "$camsim" "$client"; do
  [ -x "$program" ] || { echo "download: $program is missing (build first)" >&2; exit 2; }
done

room_for_file() {
  [ -d "$1" ] && [ -w "$1" ] && [ "$(df -P -k "$1" | awk 'NR == 2 { print $4 }')" -gt $((size / 1024 + 65536)) ]
}
parent=${NORVA_BENCH_DIR:-/dev/shm}
room_for_file "$parent" || parent=${TMPDIR:-/tmp}
work=$(mktemp -d "$parent/norva-download.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT

start_camsim "$work" --synthetic-videos 1 --synthetic-size "$size"
port=$(camsim_port http)
url="http://127.0.0.1:$port/VIDEO/$name"

now() { date +%s.%N; }

mkdir "$work/client"
start=$(now)
client_line=$(timeout 900 "$client" "$url" "$work/client" "$size") || {
  echo "download: the client failed: $client_line" >&2
  exit 1
}
client_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
echo "download client: $client_line"
client_bytes=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$client_line")
growth_mib=$(sed -n 's/.*rss_growth_mib=\([-0-9.]*\).*/\1/p' <<<"$client_line")
rm -rf "$work/client"
[ "$client_bytes" = "$size" ] || { echo "download: the client saved $client_bytes of $size bytes" >&2; exit 1; }

start=$(now)
curl -s --max-time 900 -o "$work/ref" "$url"
sync "$work/ref"
curl_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
curl_bytes=$(stat -c %s "$work/ref")
rm -f "$work/ref"
[ "$curl_bytes" = "$size" ] || { echo "download: curl saved $curl_bytes of $size bytes" >&2; exit 1; }

awk -v size="$size" -v c="$client_seconds" -v r="$curl_seconds" -v g="$growth_mib" -v t="$memory_target_mib" 'BEGIN {
  mib = size / 1048576
  printf "download client throughput=%.1f MiB/s (%.3f s)\n", mib / c, c
  printf "download curl throughput=%.1f MiB/s (%.3f s)\n", mib / r, r
  printf "download memory growth=%.1f MiB target<%d MiB %s\n", g, t, (g < t ? "ok" : "over")
  printf "download ratio=%.2f target=1.0\n", r / c
}'

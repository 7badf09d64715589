#!/usr/bin/env bash
# A 1 GiB recording from the camera emulator on 127.0.0.1, cut at 70% by
# camsim's http-drop-after and then fetched again with the client's engine
# (bench_resume), which continues its part with a byte range that repeats
# the part's last 64 KiB, to compare them. The last line is
# "resume ratio=X target=1.05", X being the body bytes camsim sent after the
# cut (the "sent=N" of every request its error stream logs) over the bytes
# the part was missing plus that overlap: 1.00 when nothing else is fetched
# twice.
#
# The card is synthetic (no file behind it); the one local copy goes to a
# RAM disk when it has room, else to TMPDIR, and is removed at the end.
# NORVA_BUILD names the build directory (bin/camsim, bin/bench_resume).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
camsim="$build/bin/camsim"
client="$build/bin/bench_resume"
size=1073741824
[ -z "${NORVA_BENCH_SMOKE:-}" ] || size=$((16 * 1048576))
cut=$((size * 7 / 10))
# camsim's first generated recording (its fixed clock, sequence 000).
name=20240101_000000_000.mp4
# What the engine asks for again before the part's end.
overlap=65536

for program in "$camsim" "$client"; do
  [ -x "$program" ] || { echo "resume: $program is missing (build first)" >&2; exit 2; }
done

room_for_file() {
  [ -d "$1" ] && [ -w "$1" ] && [ "$(df -P -k "$1" | awk 'NR == 2 { print $4 }')" -gt $((size / 1024 + 65536)) ]
}
parent=${NORVA_BENCH_DIR:-/dev/shm}
room_for_file "$parent" || parent=${TMPDIR:-/tmp}
room_for_file "$parent" || { echo "resume: no room for $size bytes in $parent" >&2; exit 2; }
work=$(mktemp -d "$parent/norva-resume.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT
mkdir "$work/videos"

field() { sed -n "s/.*$1=\([-0-9]*\).*/\1/p" <<<"$2"; }

# First try: the camera drops the connection at 70%.
start_camsim "$work" --synthetic-videos 1 --synthetic-size "$size" --fault "http-drop-after:$cut"
first=$(timeout 900 "$client" "http://127.0.0.1:$(camsim_port http)/VIDEO/$name" "$work/videos" "$size") && {
  echo "resume: the first try was not cut: $first" >&2
  exit 1
}
stop_camsim
echo "resume first try: $first"
# What was still on its way when the camera closed may be lost with the
# connection: the part holds at most the bytes before the cut.
part=$(stat -c %s "$work/videos/.$name.part")
[ "$part" -gt 0 ] && [ "$part" -le "$cut" ] || { echo "resume: the part holds $part bytes, cut at $cut" >&2; exit 1; }

# Second try, against a camera that no longer drops.
start_camsim "$work" --synthetic-videos 1 --synthetic-size "$size"
second=$(timeout 900 "$client" "http://127.0.0.1:$(camsim_port http)/VIDEO/$name" "$work/videos" "$size") || {
  echo "resume: the second try failed: $second" >&2
  exit 1
}
echo "resume second try: $second"
[ "$(field file "$second")" = "$size" ] || { echo "resume: the saved file is not $size bytes" >&2; exit 1; }
[ "$(field resumed_from "$second")" = "$part" ] || { echo "resume: the second try did not continue at $part" >&2; exit 1; }
# Every request has ended once camsim is gone, and with it its log line.
stop_camsim
sent=$(sed -n 's/^camsim: http .* sent=\([0-9]*\)$/\1/p' "$work/camsim.err" | awk '{ total += $1 } END { print total + 0 }')
[ "$sent" -gt 0 ] || { echo "resume: camsim logged no bytes sent" >&2; exit 1; }

repeated=$((part < overlap ? part : overlap))
awk -v sent="$sent" -v fetched="$(field fetched "$second")" -v missing=$((size - part)) -v repeated="$repeated" 'BEGIN {
  printf "resume after the cut: camsim sent %d bytes (the engine counted %d), %d missing + %d repeated\n", sent, fetched, missing, repeated
  printf "resume ratio=%.2f target=1.05\n", sent / (missing + repeated)
}'

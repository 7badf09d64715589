#!/usr/bin/env bash
# Copies 100 recordings of 8 MiB from the camera emulator on 127.0.0.1 into
# an empty folder, once with "norva-dvr sync" and once with one curl process
# fetching the same URLs, and compares the times. The last line is
# "sync ratio=X target=1.2", X being sync's time over curl's (lower is
# better). Each side runs five times and its best time counts, so that a
# neighbour's build on the machine does not decide the result.
#
# One curl process fetching all the URLs over one kept-alive connection is
# the fastest plain way to copy the same files; it does not list, check or
# resume. Both are timed alike, from process start until the files are safely on
# disk: sync flushes every file before it puts it in place, so curl's copies
# are flushed too (sync FILES) before its clock stops. sync's time includes
# connecting, the camera's identification and the listing.
#
# A second run with nothing new must cost no more than the listing itself:
# it is timed against a dry run (which only lists) and both are printed.
#
# NORVA_BUILD names the build directory (bin/camsim, bin/norva-dvr).
# NORVA_BENCH_DIR chooses where the files land; by default a RAM disk when it
# has room, so the transfer is measured rather than the disk.
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
camsim="$build/bin/camsim"
client="$build/bin/norva-dvr"
count=100
size=8388608
rounds=5
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  count=4
  size=1048576
  rounds=1
fi

for program in "$camsim" "$client"; do
  [ -x "$program" ] || { echo "sync: $program is missing (build first)" >&2; exit 2; }
done

room_for_files() {
  [ -d "$1" ] && [ -w "$1" ] && [ "$(df -P -k "$1" | awk 'NR == 2 { print $4 }')" -gt $((2 * count * size / 1024 + 65536)) ]
}
parent=${NORVA_BENCH_DIR:-/dev/shm}
room_for_files "$parent" || parent=${TMPDIR:-/tmp}
work=$(mktemp -d "$parent/norva-sync.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT

start_camsim "$work" --synthetic-videos "$count" --synthetic-size "$size"
command_port=$(camsim_port command)
http_port=$(camsim_port http)
camera=(--camera-host 127.0.0.1 --command-port "$command_port" --http-port "$http_port")

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# The dry run lists the card: its names are the URLs curl fetches.
names=$(timeout 120 "$client" sync --to "$work/sync" --dry-run "${camera[@]}" | sed -n 's/^would fetch \([^ ]*\) .*/\1/p')
[ "$(wc -l <<<"$names")" = "$count" ] || { echo "sync: the dry run listed $(wc -l <<<"$names") of $count files" >&2; exit 1; }
curl_args=()
for name in $names; do
  curl_args+=("http://127.0.0.1:$http_port/VIDEO/$name" -o "$work/curl/$name")
done

check_copies() {
  local folder=$1 who=$2
  local files
  files=$(find "$folder" -maxdepth 1 -type f -name '*.mp4' -size "${size}c" | wc -l)
  [ "$files" = "$count" ] || { echo "sync: $who saved $files of $count files" >&2; exit 1; }
}

run_sync() {
  rm -rf "$work/sync"
  local start
  start=$(now)
  timeout 600 "$client" sync --to "$work/sync" "${camera[@]}" >"$work/sync.log" || {
    echo "sync: norva-dvr sync failed:" >&2
    tail -n 5 "$work/sync.log" >&2
    exit 1
  }
  sync_best=$(smaller "$(seconds_since "$start")" "$sync_best")
  check_copies "$work/sync" "norva-dvr sync"
}

run_curl() {
  rm -rf "$work/curl"
  mkdir "$work/curl"
  local start
  start=$(now)
  curl -s --fail --max-time 600 "${curl_args[@]}"
  sync "$work/curl"/*
  curl_best=$(smaller "$(seconds_since "$start")" "$curl_best")
  check_copies "$work/curl" "curl"
}

# The two take turns at going first, so neither always meets a cold or a
# warm page cache.
sync_best=""
curl_best=""
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then run_sync; run_curl; else run_curl; run_sync; fi
done
tail -n 1 "$work/sync.log" | sed 's/^/sync last run: /'

# Nothing new: the folder is complete, so a run only lists and compares.
listing_best=""
again_best=""
for _ in $(seq "$rounds"); do
  start=$(now)
  timeout 120 "$client" sync --to "$work/sync" --dry-run "${camera[@]}" >/dev/null
  listing_best=$(smaller "$(seconds_since "$start")" "$listing_best")
  start=$(now)
  timeout 120 "$client" sync --to "$work/sync" "${camera[@]}" >"$work/again.log"
  again_best=$(smaller "$(seconds_since "$start")" "$again_best")
done
grep -q "sync: 0 new, $count skipped, 0 failed" "$work/again.log" || {
  echo "sync: the second run did not skip everything:" >&2
  tail -n 3 "$work/again.log" >&2
  exit 1
}

awk -v c="$count" -v size="$size" -v s="$sync_best" -v r="$curl_best" -v l="$listing_best" -v a="$again_best" 'BEGIN {
  mib = c * size / 1048576
  printf "sync norva-dvr sync: %.3f s (%.1f MiB/s)\n", s, mib / s
  printf "sync curl: %.3f s (%.1f MiB/s)\n", r, mib / r
  # A few milliseconds of slack: two short processes never take exactly the same time.
  printf "sync nothing new: %.3f s, listing alone (dry run): %.3f s %s\n", a, l, (a <= l * 1.1 + 0.02 ? "ok" : "over")
  printf "sync ratio=%.2f target=1.2\n", s / r
}'

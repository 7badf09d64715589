#!/usr/bin/env bash
# What thumbnails cost the main window in memory: 5,000 photos listed from
# the camera emulator, once with thumbnails off and once on, each in a
# process of its own (bench_thumbnail_memory), with every picture in when
# thumbnails are on. The photos carry 320 x 240 EXIF thumbnails, the size a
# hover shows. Prints both resident sizes and their peaks; the last line is
# "thumbnail-memory ratio=X target=1", X = (resident with thumbnails -
# resident without) / 150 MB. A row that kept its 320-pixel picture cost
# about 300 KB: 1.5 GB more for 5,000 photos.
#
# NORVA_BUILD names the build directory (bin/camsim, bin/bench_thumbnail_memory).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
program="$build/bin/bench_thumbnail_memory"
[ -x "$program" ] || { echo "thumbnail-memory: $program is missing (build first)" >&2; exit 2; }
for tool in ffmpeg exiv2; do
  command -v "$tool" >/dev/null || { echo "thumbnail-memory: $tool is missing (scripts/deps installs it)" >&2; exit 2; }
done

photos=5000
[ -z "${NORVA_BENCH_SMOKE:-}" ] || photos=100

work=$(mktemp -d "${TMPDIR:-/tmp}/norva-thumbnail-memory.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT
mkdir -p "$work/card/PHOTO" "$work/card/VIDEO"

# One photo of 1280 x 960 (more than the 64 KiB fetched for it), copied
# under every name.
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=1280x960:rate=1:duration=1,noise=alls=12:allf=t" \
  -frames:v 1 -q:v 2 "$work/photo.jpg"
ffmpeg -nostdin -loglevel error -y -i "$work/photo.jpg" -vf scale=320:240 -q:v 8 "$work/photo-thumb.jpg"
exiv2 -it insert "$work/photo.jpg"
for i in $(seq 0 $((photos - 1))); do
  name=$(printf '20240101_%02d%02d%02d_%04d.jpg' $((i / 3600 % 24)) $((i / 60 % 60)) $((i % 60)) "$i")
  ln "$work/photo.jpg" "$work/card/PHOTO/$name" 2>/dev/null || cp "$work/photo.jpg" "$work/card/PHOTO/$name"
done

# measure on|off: one window listing the card, in its own folder, in English.
measure() {
  local side=$1 dir="$work/$1"
  mkdir -p "$dir/cache" "$dir/config"
  printf 'Language\t0\nThumbnail\t%d\n' "$([ "$side" = on ] && echo 1 || echo 0)" >"$dir/Setting.txt"
  start_camsim "$work" --sd "$work/card"
  (cd "$dir" && QT_LOGGING_RULES="norva.*.debug=false" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" \
    timeout 900 "$program" "$(camsim_port command)" "$(camsim_port upload)" "$(camsim_port http)" \
    "$(camsim_port rtsp)" "$photos" "$dir/cache/thumbnails") \
    >"$work/$side.out" || { cat "$work/$side.out"; echo "thumbnail-memory: the window failed ($side)" >&2; exit 1; }
  stop_camsim
}
measure off
measure on

awk -v photos="$photos" '
  { split($2, value, "=") }
  $1 == "memory-rss" { rss[FILENAME] = value[2] }
  $1 == "memory-peak" { peak[FILENAME] = value[2] }
  $1 ~ /^memory-rows=/ { split($1, v, "="); rows[FILENAME] = v[2] }
  $1 ~ /^memory-pictures=/ { split($1, v, "="); pictures[FILENAME] = v[2] }
  $1 == "memory-all" { all[FILENAME] = value[2] }
  END {
    off = ARGV[1]; on = ARGV[2]
    printf "thumbnail-memory off: %d rows, resident %.1f MB (peak %.1f MB) after %.1f s\n", \
      rows[off], rss[off] / 1024, peak[off] / 1024, all[off] / 1000
    printf "thumbnail-memory on: %d rows, %d pictures, resident %.1f MB (peak %.1f MB) after %.1f s\n", \
      rows[on], pictures[on], rss[on] / 1024, peak[on] / 1024, all[on] / 1000
    extra = (rss[on] - rss[off]) / 1024
    printf "thumbnail-memory thumbnails cost %.1f MB for %d photos (%.1f KB a row) target<150 MB\n", \
      extra, photos, extra * 1024 / photos
    printf "thumbnail-memory ratio=%.2f target=1\n", extra / 150
  }' "$work/off.out" "$work/on.out"

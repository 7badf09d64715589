#!/usr/bin/env bash
# The main window listing a card with hostile photos among ordinary ones,
# thumbnails on, from the camera emulator throttled to 2 MB/s
# (bench_thumbnail_window, as the thumbnails benchmark runs it): 40 photos
# with EXIF thumbnails, twice a photo whose EXIF thumbnail is 632 empty scans
# of 8192 x 8192, twice one without a thumbnail of 2969 such scans, and that
# one again as a copy in the video folder (make_hostile_photos writes them).
# Decoded on the window's thread without a budget they held it 5 s and 16 s
# each. The thumbnail cache starts 50 KB under its 200 MB bound with 4,500
# entries, as after months of use, so the first thumbnails stored make it
# drop about 450 (listed and sorted on the window's thread, that held it a
# second or two). A 5 ms timer in the window's event loop measures its longest block;
# the last line is "thumbnail-hostile ratio=X target=1", X = that block in
# milliseconds / 100.
#
# NORVA_BUILD names the build directory (bin/camsim, bin/bench_thumbnail_window,
# bin/make_hostile_photos).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
window="$build/bin/bench_thumbnail_window"
maker="$build/bin/make_hostile_photos"
for program in "$window" "$maker"; do
  [ -x "$program" ] || { echo "thumbnail-hostile: $program is missing (build first)" >&2; exit 2; }
done
for tool in ffmpeg exiv2; do
  command -v "$tool" >/dev/null || { echo "thumbnail-hostile: $tool is missing (scripts/deps installs it)" >&2; exit 2; }
done

photos=40 copies=2 rate=2000000 photo_size=1600x1200
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  photos=3 copies=1 photo_size=640x480
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/norva-thumbnail-hostile.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT
mkdir -p "$work/card/PHOTO" "$work/card/VIDEO" "$work/window/cache" "$work/window/config"

ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=$photo_size:rate=1:duration=1,noise=alls=12:allf=t" \
  -frames:v 1 -q:v 2 "$work/photo.jpg"
ffmpeg -nostdin -loglevel error -y -i "$work/photo.jpg" -vf scale=160:-2 -q:v 5 "$work/photo-thumb.jpg"
exiv2 -it insert "$work/photo.jpg"
"$maker" "$work"

# The table's order: half the ordinary photos, the hostile ones, the rest.
minute=0
add() {
  minute=$((minute + 1))
  name=$(printf '20240101_%02d%02d00_%03d.jpg' $((minute / 60)) $((minute % 60)) $minute)
  ln "$1" "$work/card/PHOTO/$name" 2>/dev/null || cp "$1" "$work/card/PHOTO/$name"
}
for _ in $(seq $((photos / 2))); do add "$work/photo.jpg"; done
for _ in $(seq "$copies"); do
  add "$work/exif-thumbnail.jpg"
  add "$work/empty-scans.jpg"
done
# The last photo of empty scans is in the video folder as well.
cp "$work/empty-scans.jpg" "$work/window/$name"
for _ in $(seq $((photos - photos / 2))); do add "$work/photo.jpg"; done
files=$((photos + copies * 2))

# The cache: 4,500 entries of 44,433 bytes (sparse files: only their sizes
# count), used long ago, 50 KB under the bound.
mkdir -p "$work/window/cache/thumbnails"
(cd "$work/window/cache/thumbnails" && seq 1 4500 | xargs printf '%040x.jpg\n' >"$work/entries" &&
  xargs truncate -s 44433 <"$work/entries" && xargs touch -d 2020-01-01 <"$work/entries")

# The window: its settings, cache and placement in its own folder, in English.
printf 'Language\t0\nThumbnail\t1\n' >"$work/window/Setting.txt"
start_camsim "$work" --sd "$work/card" --fault "http-throttle:$rate"
(cd "$work/window" && QT_LOGGING_RULES="norva.*.debug=false" XDG_CACHE_HOME="$work/window/cache" \
  XDG_CONFIG_HOME="$work/window/config" timeout 900 "$window" "$(camsim_port command)" "$(camsim_port upload)" \
  "$(camsim_port http)" "$(camsim_port rtsp)" "$files" "$work/window/cache/thumbnails") \
  >"$work/window.out" || { cat "$work/window.out"; echo "thumbnail-hostile: the window failed" >&2; exit 1; }
stop_camsim
cached=$(find "$work/window/cache/thumbnails" -name '*.jpg' | wc -l)

# A photo with a hostile EXIF thumbnail still has a picture of its own.
awk -v photos="$photos" -v copies="$copies" -v files="$files" -v cached="$cached" '
  $1 == "window-block" { split($2, b, "="); block = b[2] }
  $1 ~ /^window-pictures=/ { split($1, b, "="); pictures = b[2] }
  $1 == "window-all" { split($2, b, "="); all = b[2] }
  END {
    printf "thumbnail-hostile files: %d ordinary photos, %d with a hostile EXIF thumbnail, %d of empty scans (one also local)\n", \
      photos, copies, copies
    printf "thumbnail-hostile pictures: %d of %d (expected %d) in %.1f s\n", pictures, files, photos + copies, all / 1000
    printf "thumbnail-hostile cache: %d entries after the run, 4500 before\n", cached
    printf "thumbnail-hostile window: longest event-loop block %d ms target<=100 ms\n", block
    printf "thumbnail-hostile ratio=%.2f target=1\n", block / 100
  }' "$work/window.out"

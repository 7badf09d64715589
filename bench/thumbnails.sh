#!/usr/bin/env bash
# Thumbnails of a card of 100 photos (3 MB each, with EXIF thumbnails) and 20
# recordings (30 MB each, index at the end as the camera writes them) from the
# camera emulator throttled to 2 MB/s, as over the camera's Wi-Fi, through the
# client's thumbnail queue (bench_thumbnails). Both sides are counted: what
# the client took (its own count) and what camsim sent (its request log).
# Prints the bytes per photo thumbnail (target <= 80 KB) and per video (against
# its index plus its first key frame, both printed), the time until the first
# 20 thumbnails in table order are done (target <= 3 s), the longest time the
# queue's thread went without its event loop turning, and last
# "thumbnails ratio=X target=0.05", X = all bytes sent for thumbnails / bytes
# of the files.
#
# NORVA_BUILD names the build directory (bin/camsim, bin/bench_thumbnails).
set -euo pipefail

build=${NORVA_BUILD:?NORVA_BUILD must name the build directory}
client="$build/bin/bench_thumbnails"
[ -x "$client" ] || { echo "thumbnails: $client is missing (build first)" >&2; exit 2; }
for tool in ffmpeg ffprobe exiv2; do
  command -v "$tool" >/dev/null || { echo "thumbnails: $tool is missing (scripts/deps installs it)" >&2; exit 2; }
done

photos=100 videos=20 rate=2000000
photo_size=3264x2448 video_size=1280x720 video_seconds=20
if [ -n "${NORVA_BENCH_SMOKE:-}" ]; then
  # Recordings over 4 MiB: GStreamer's demuxer reads smaller ones through
  # rather than asking for their index at the end.
  photos=5 videos=2 photo_size=640x480 video_size=320x240 video_seconds=4
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/norva-thumbnails.XXXXXX")
source "$(dirname "$0")/../scripts/lib/camsim.sh"
trap 'stop_camsim; rm -rf "$work"' EXIT
mkdir -p "$work/card/PHOTO" "$work/card/VIDEO" "$work/cache"

# One photo and one recording, copied under every name.
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=$photo_size:rate=1:duration=1,noise=alls=12:allf=t" \
  -frames:v 1 -q:v 2 "$work/photo.jpg"
ffmpeg -nostdin -loglevel error -y -i "$work/photo.jpg" -vf scale=160:-2 -q:v 5 "$work/photo-thumb.jpg"
exiv2 -it insert "$work/photo.jpg"
ffmpeg -nostdin -loglevel error -y -f lavfi \
  -i "testsrc2=size=$video_size:rate=25:duration=$video_seconds,noise=alls=8:allf=t" \
  -c:v libx264 -preset ultrafast -g 25 -b:v 12M -maxrate 12M -bufsize 6M -pix_fmt yuv420p "$work/video.mp4"
photo_bytes=$(stat -c %s "$work/photo.jpg")
video_bytes=$(stat -c %s "$work/video.mp4")
index_bytes=$(ffprobe -v trace "$work/video.mp4" 2>&1 | sed -n "s/.*type:'moov' parent:'root' sz: \([0-9]*\).*/\1/p" | head -n 1)
keyframe_bytes=$(ffprobe -v error -select_streams v:0 -show_packets -read_intervals "%+#1" \
  -show_entries packet=size -of csv=p=0 "$work/video.mp4" | head -n 1)

# The table's order: by recording time, a recording after every five photos.
: >"$work/list"
photo=0 video=0 minute=0
while [ $photo -lt $photos ] || [ $video -lt $videos ]; do
  minute=$((minute + 1))
  stamp=$(printf '20240101_%02d%02d00_%03d' $((minute / 60)) $((minute % 60)) $((minute % 1000)))
  if { [ $((minute % 6)) -eq 0 ] && [ $video -lt $videos ]; } || [ $photo -ge $photos ]; then
    ln "$work/video.mp4" "$work/card/VIDEO/$stamp.mp4" 2>/dev/null || cp "$work/video.mp4" "$work/card/VIDEO/$stamp.mp4"
    echo "$stamp.mp4 $video_bytes" >>"$work/list"
    video=$((video + 1))
  else
    ln "$work/photo.jpg" "$work/card/PHOTO/$stamp.jpg" 2>/dev/null || cp "$work/photo.jpg" "$work/card/PHOTO/$stamp.jpg"
    echo "$stamp.jpg $photo_bytes" >>"$work/list"
    photo=$((photo + 1))
  fi
done

start_camsim "$work" --sd "$work/card" --fault "http-throttle:$rate"
port=$(camsim_port http)
QT_LOGGING_RULES="norva.*.debug=false" timeout 900 "$client" "http://127.0.0.1:$port" "$work/list" "$work/cache" \
  >"$work/client.out" || { cat "$work/client.out"; echo "thumbnails: the client failed" >&2; exit 1; }
stop_camsim

awk -v pb="$photo_bytes" -v vb="$video_bytes" -v ib="$index_bytes" -v kb="$keyframe_bytes" \
    -v photos="$photos" -v videos="$videos" -v rate="$rate" '
  FNR == NR {
    if ($1 == "thumb") {
      video = $2 ~ /\.mp4$/
      if ($3 != "ok") failed++
      if (video) { vsum += $4; if ($4 > vmax) vmax = $4 } else { psum += $4; if ($4 > pmax) pmax = $4 }
      client += $4
    }
    else if ($1 ~ /^first/) { split($2, f, "="); first = f[2]; firstName = $1 }
    else if ($1 == "longest-block") { split($2, b, "="); block = b[2] }
    else if ($1 == "steady-block") { split($2, b, "="); steadyBlock = b[2] }
    next
  }
  /camsim: http / {
    sent = $0; sub(/.*sent=/, "", sent); served += sent
    if ($0 ~ /\/VIDEO\//) { vpath = $3; vserved[vpath] += sent }
  }
  END {
    for (p in vserved) { if (vserved[p] > vsmax) vsmax = vserved[p]; vscount++ }
    printf "thumbnails files: %d photos of %d bytes, %d videos of %d bytes, camsim at %d bytes/s\n", photos, pb, videos, vb, rate
    printf "thumbnails photo bytes: mean=%.0f max=%d target<=80000\n", psum / photos, pmax
    printf "thumbnails video bytes: mean=%.0f max=%d (camsim sent at most %d for one); index=%d key frame=%d sum=%d\n", \
      vsum / videos, vmax, vsmax, ib, kb, ib + kb
    printf "thumbnails %s: %.2f s target<=3 s\n", firstName, first / 1000
    printf "thumbnails failed: %d\n", failed
    printf "thumbnails longest event-loop block: %d ms (%d ms after the first recording)\n", block, steadyBlock
    printf "thumbnails bytes: client took %d, camsim sent %d\n", client, served
    printf "thumbnails ratio=%.4f target=0.05\n", served / (photos * pb + videos * vb)
  }' "$work/client.out" "$work/camsim.err"

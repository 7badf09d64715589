# shellcheck shell=bash
# Sourced by the benchmarks that play or copy recordings. Each recording is
# made once and kept in the build directory, so only the first run pays for
# the encoding.

# make_once LABEL FILE COMMAND [ARGUMENT...]: unless FILE holds a recording
# already, runs COMMAND ARGUMENT... with a scratch path beside FILE added
# last, then moves what it wrote in whole: an interrupted run never leaves a
# half-written recording behind for the next one. It holds the EXIT trap
# while it runs, so a caller sets its own afterwards.
make_once() {
  local label=$1 file=$2
  shift 2
  [ -s "$file" ] && return 0
  mkdir -p "$(dirname "$file")"
  local part
  part=$(mktemp "${file%.mp4}.XXXXXX.mp4")
  # shellcheck disable=SC2064 # the path is fixed now, not when the trap runs
  trap "rm -f '$part'" EXIT
  echo "$label: making the recording once ($file)"
  "$@" "$part"
  mv "$part" "$file"
  trap - EXIT
}

# test_picture_h264 PICTURE SOUND OUT: ffmpeg's test picture (PICTURE as
# "size=WxH:rate=R:duration=S") in H.264 with a key frame every 30 pictures,
# and a 440 Hz tone in AAC as long as the picture when SOUND is "sound".
test_picture_h264() {
  local picture=$1 sound=$2 out=$3
  local inputs=(-f lavfi -i "testsrc2=$picture")
  local audio=()
  if [ "$sound" = sound ]; then
    inputs+=(-f lavfi -i sine=frequency=440)
    audio=(-c:a aac -shortest)
  fi
  ffmpeg -nostdin -loglevel error -y "${inputs[@]}" \
    -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p "${audio[@]}" -movflags +faststart "$out"
}

# counted_h264 SIZE RATE SECONDS OUT: ffmpeg's test picture as in
# test_picture_h264, with sound, whose pictures also carry their own number
# (scripts/lib/counter-video), so that a benchmark can check what a copy kept.
counted_h264() {
  bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/counter-video" "$4" --size "$1" --rate "$2" \
    --seconds "$3" --key 30 --pattern testsrc2 --sound
}

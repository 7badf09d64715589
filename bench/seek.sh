#!/usr/bin/env bash
# On a paused local 720p recording, times an accurate seek into the middle of a group of pictures to its picture: the client's player against
# a bare playbin3 built alike. Last line "seek ratio=X target=1.2" (see bench/lib/player-seek.sh).
exec bash "$(dirname "$0")/lib/player-seek.sh" seek

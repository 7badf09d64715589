#!/usr/bin/env bash
# On a paused local 720p recording, times a frame step forward and back to the picture before: the client's player against
# a bare playbin3 built alike. Last line "step ratio=X target=1.2" (see bench/lib/player-seek.sh).
exec bash "$(dirname "$0")/lib/player-seek.sh" step

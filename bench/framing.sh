#!/usr/bin/env bash
# The client's framing against a bare memmem splitter, one run side by side.
set -euo pipefail
exec "$NORVA_BUILD/bin/bench_framing"

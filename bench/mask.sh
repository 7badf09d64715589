#!/usr/bin/env bash
# The trace text of 4 MiB of hostile replies, masked against plainly copied, one run.
set -euo pipefail
exec "$NORVA_BUILD/bin/bench_mask"

#!/usr/bin/env bash
# The trace text of 4 MiB of hostile replies, masked against plainly copied,
# one run: the reference turns the same bytes into the same text without
# looking for secrets, the least an unmasked trace could do, so the ratio is
# what masking costs.
set -euo pipefail
exec "$NORVA_BUILD/bin/bench_mask"

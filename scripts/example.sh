#!/usr/bin/env bash
# Builds Kestran and shows the list it makes for the bundled example board.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset example

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tavlo_setup
ctest --test-dir "$TAVLO_BUILD" --output-on-failure -j "$(nproc)"

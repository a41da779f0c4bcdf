#!/usr/bin/env bash
# Installs what playing and the tests need if it is missing, makes the
# Release build with the tests, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tavlo_setup_tests
ctest --test-dir "$TAVLO_BUILD" --output-on-failure -j "$(nproc)"

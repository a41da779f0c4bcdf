#!/usr/bin/env bash
# Installs what is missing and makes the Release build in build/.
#
#   scripts/setup.sh           what playing needs (packages-play.txt); the
#                              game and the tools, without the tests
#   scripts/setup.sh --tests   also what the tests need (packages-test.txt);
#                              the same build with the tests
#
# play.sh and test.sh source this file for its functions and run one of the
# two set-ups.

TAVLO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVLO_BUILD="$TAVLO_ROOT/build"

# The packages of the named lists that are not installed, one a line.
tavlo_missing_packages() {
  local list pkg
  for list in "$@"; do
    while read -r pkg; do
      pkg="${pkg%%#*}"
      pkg="$(echo "$pkg" | tr -d '[:space:]')"
      [ -z "$pkg" ] && continue
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        echo "$pkg"
      fi
    done < "$TAVLO_ROOT/scripts/$list"
  done
}

tavlo_install_missing() {
  local missing
  missing="$(tavlo_missing_packages "$@" | tr '\n' ' ')"
  missing="${missing% }"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing || return 1
  else
    echo "Some packages are missing. Run this, then start the script again:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    return 1
  fi
}

# Configures build/ as a Release build with the given options, and builds it.
tavlo_build() {
  cmake -S "$TAVLO_ROOT" -B "$TAVLO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" &&
    cmake --build "$TAVLO_BUILD"
}

# What playing needs: the game, its pack and the tools; no tests.
tavlo_setup_play() {
  tavlo_install_missing packages-play.txt && tavlo_build -DTAVLO_TESTS=OFF
}

# What the tests need too, and the build with them.
tavlo_setup_tests() {
  tavlo_install_missing packages-play.txt packages-test.txt && tavlo_build -DTAVLO_TESTS=ON
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    "") tavlo_setup_play ;;
    --tests) tavlo_setup_tests ;;
    *) echo "usage: scripts/setup.sh [--tests]" >&2; exit 2 ;;
  esac
  echo "The Release build is in $TAVLO_BUILD: the game is $TAVLO_BUILD/game/tavlo."
fi

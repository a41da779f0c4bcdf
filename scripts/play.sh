#!/usr/bin/env bash
# Installs what playing needs if it is missing, makes the Release build
# without the tests, makes the data files if there are none yet, and starts
# the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tavlo_setup_play

game_dir="$TAVLO_BUILD/game"
if [ ! -e "$game_dir/TAVLO.opt" ] || [ ! -e "$game_dir/GameTable.dat" ]; then
  if [ -x "$TAVLO_BUILD/bin/tavlo-settings" ]; then
    # init writes only the file that is missing and keeps the other; it
    # reports the kept one as not written, which is fine here.
    "$TAVLO_BUILD/bin/tavlo-settings" init "$game_dir" ||
      { [ -e "$game_dir/TAVLO.opt" ] && [ -e "$game_dir/GameTable.dat" ]; }
  else
    echo "note: tavlo-settings is not built, so no TAVLO.opt or GameTable.dat were made" >&2
  fi
fi
exec "$game_dir/tavlo"

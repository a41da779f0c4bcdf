# Shared by play.sh and test.sh: installs what is missing, then configures
# and builds a Release build into build/. Sourced, not run.

TAVLO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVLO_BUILD="$TAVLO_ROOT/build"

tavlo_missing_packages() {
  local pkg
  while read -r pkg; do
    pkg="${pkg%%#*}"
    pkg="$(echo "$pkg" | tr -d '[:space:]')"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      echo "$pkg"
    fi
  done < "$TAVLO_ROOT/scripts/packages.txt"
}

tavlo_install_missing() {
  local missing
  missing="$(tavlo_missing_packages | tr '\n' ' ')"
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

tavlo_build() {
  cmake -S "$TAVLO_ROOT" -B "$TAVLO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$TAVLO_BUILD"
}

tavlo_setup() {
  tavlo_install_missing && tavlo_build
}

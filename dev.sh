#!/usr/bin/env bash
# Sets up what is missing on a Debian machine, builds, and then runs the program
# (`./dev.sh run`) or all its tests (`./dev.sh test`, warnings as errors).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/build"
packages=(cmake g++ make libsdl2-dev libgtest-dev libbenchmark-dev)
test_packages=(xvfb xdotool x11-apps x11-utils libx11-dev)

usage() {
  echo "usage: $0 run|test" >&2
  exit 2
}

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

configure_and_build() {
  cmake -S "$here" -B "$build" "$@" >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    configure_and_build -DNAGYITO_WERROR=OFF
    exec "$build/nagyito"
    ;;
  test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    configure_and_build -DNAGYITO_WERROR=ON
    cd "$build"
    exec ctest --output-on-failure -j "$(nproc)"
    ;;
  *) usage ;;
esac

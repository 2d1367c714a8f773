#!/usr/bin/env bash
# Takes a screenshot of each of the four demonstrations from the real window under
# Xvfb and writes them as doc/demo1.png .. doc/demo4.png.
#   tools/screenshots.sh [BUILD_DIR] [WIDTHxHEIGHT]
# Needs Xvfb, xdotool, xwd and netpbm (Debian: xvfb xdotool x11-apps netpbm; netpbm is
# not among the packages ./dev.sh installs).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
size=${2:-640x480}
out="$here/doc"

for tool in Xvfb xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
[ -x "$build/nagyito" ] || { echo "$0: build the program first (./dev.sh test)" >&2; exit 1; }

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" "${program:-}" 2>/dev/null; rm -rf "$work"' EXIT
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

xwd -root -silent >"$work/empty.xwd"
"$build/nagyito" </dev/null >/dev/null &
program=$!

# Waits until the screen differs from $1 and holds still for two shots in a row.
settle() {
  local previous=$1 shot=$2
  for _ in $(seq 200); do
    xwd -root -silent >"$shot.new"
    if ! cmp -s "$shot.new" "$previous" && cmp -s "$shot.new" "$shot" 2>/dev/null; then
      return 0
    fi
    mv "$shot.new" "$shot"
    sleep 0.05
  done
  echo "$0: the screen did not change" >&2
  exit 1
}

previous="$work/empty.xwd"
mkdir -p "$out"
for n in 1 2 3 4; do
  settle "$previous" "$work/demo$n.xwd"
  xwdtopnm "$work/demo$n.xwd" 2>/dev/null | pnmtopng >"$out/demo$n.png" 2>/dev/null
  echo "wrote $out/demo$n.png"
  previous="$work/demo$n.xwd"
  xdotool mousemove 5 5 key x
done
wait "$program"

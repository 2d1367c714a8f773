#!/usr/bin/env bash
# Measures the program and the floor (nagyito_xshm_floor, Xlib alone) side by side over
# a slow link: nagyito_slow_link holds every byte DELAY_MS each way between them and an
# Xvfb that listens on TCP, as over a network (ssh -X, say). nagyito_frame_probe times
# start to first complete frame and key to next frame, alternating the two; the link
# then says how many round trips each connection waited for before its first picture
# (the program's runs are the odd connections, the floor's the even ones).
#   tools/measure_slow_link.sh [BUILD_DIR] [RUNS] [DELAY_MS] [WIDTHxHEIGHT]
# NAGYITO_PROGRAM names another build's program to measure with this build's tools.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
delay=${3:-20}
size=${4:-1024x768}
program=${NAGYITO_PROGRAM:-$build/nagyito}
probe="$build/tools/nagyito_frame_probe"
floor="$build/tools/nagyito_xshm_floor"
link="$build/tools/nagyito_slow_link"
for f in "$program" "$probe" "$floor" "$link"; do
  [ -x "$f" ] || { echo "no $f: build first (the probe needs libxtst-dev)" >&2; exit 2; }
done

echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
echo "screen $size, $delay ms each way"
work=$(mktemp -d)
xvfb=
cleanup() {
  exec 5>&- 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${size}x24" -listen tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 2; }
  sleep 0.05
done
server=$(head -n1 "$work/display")
mkfifo "$work/in"
"$link" "$server" "$delay" <"$work/in" >"$work/link" &
linkpid=$!
exec 5>"$work/in"  # the link runs while this is open
until [ -s "$work/link" ]; do
  kill -0 $linkpid 2>/dev/null || { echo "the slow link did not start" >&2; exit 2; }
  sleep 0.05
done
served=$(head -n1 "$work/link")
"$floor" --prepare "$work/frames" "$size" 1
status=0
DISPLAY=":$server" NAGYITO_PROBE_PROGRAM_DISPLAY="127.0.0.1:$served" NAGYITO_FLOOR_FRAMES="$work/frames" \
  NAGYITO_PROBE_FLOOR="$floor" "$probe" "$program" "$runs" 1 1 || status=1
exec 5>&-
wait $linkpid || status=1
echo "round trips before the first picture, run by run:"
tail -n +2 "$work/link" | awk '{ who = NR % 2 ? "program" : "floor"; printf "%s %d: %d\n", who, int((NR + 1) / 2), $1 }'
exit $status

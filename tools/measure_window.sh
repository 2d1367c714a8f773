#!/usr/bin/env bash
# Measures the real program in a real window under Xvfb, at 640x480 and at 1920x1080
# unless screen sizes are named: start to first complete frame, key to next complete
# frame, CPU and wake-ups while it waits for a key, peak memory. nagyito_frame_probe
# does the timing (it says how). With SCALE the program runs with --scale SCALE; a
# size written WIDTHxHEIGHT@N is measured at scale N instead, so that one run can
# compare scales.
#   tools/measure_window.sh [BUILD_DIR] [RUNS] [WAIT_SECONDS] [SCALE] [WIDTHxHEIGHT[@N]...]
# NAGYITO_PROGRAM names another build's program to measure with this build's probe.
# Each run of the program is followed by one of the floor, nagyito_xshm_floor (the same
# frames shown with Xlib and MIT-SHM alone), and the probe gives the ratios; FLOOR=0
# leaves it out.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
wait_seconds=${3:-10}
scale=${4:-1}
sizes=("${@:5}")
[ ${#sizes[@]} -gt 0 ] || sizes=(640x480 1920x1080)
program=${NAGYITO_PROGRAM:-$build/nagyito}
probe="$build/tools/nagyito_frame_probe"
floor="$build/tools/nagyito_xshm_floor"
for f in "$program" "$probe"; do
  [ -x "$f" ] || { echo "no $f: build first (the probe needs libxtst-dev)" >&2; exit 2; }
done

echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
echo "Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '?'), libX11 $(dpkg-query -W -f='${Version}' libx11-6 2>/dev/null || echo '?')"

status=0
for entry in "${sizes[@]}"; do
  size=${entry%@*}
  size_scale=$scale
  [ "$size" = "$entry" ] || size_scale=${entry#*@}
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fd_file" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -f "$fd_file"' EXIT
  until [ -s "$fd_file" ]; do
    kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 2; }
    sleep 0.05
  done
  echo
  floor_frames=
  if [ "${FLOOR:-1}" != 0 ] && [ -x "$floor" ]; then
    floor_frames=$(mktemp)
    "$floor" --prepare "$floor_frames" "$size" "$size_scale"
  fi
  DISPLAY=":$(head -n1 "$fd_file")" NAGYITO_FLOOR_FRAMES="$floor_frames" NAGYITO_PROBE_FLOOR="${floor_frames:+$floor}" \
    "$probe" "$program" "$runs" "$wait_seconds" "$size_scale" || status=1
  [ -z "$floor_frames" ] || rm -f "$floor_frames"
  kill $xvfb
  wait $xvfb 2>/dev/null || true
  rm -f "$fd_file"
  trap - EXIT
done
exit $status

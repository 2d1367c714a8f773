#!/usr/bin/env bash
# Measures the real program in a real window under Xvfb 640x480x24: start to first
# frame, key to next frame, CPU and wake-ups while it waits, peak memory, and close
# request to exit. Times come from polling the screen with xwd, so they are upper
# bounds to within one screenshot (a few ms). Medians of RUNS runs.
#   bench/measure_window.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
wait_seconds=10
program="$build/nagyito"
xhelper="$build/tests/window/nagyito_xhelper"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The colour of one pixel of the root window, as hex, from xwd's 24-bit TrueColor dump.
pixel() {
  local x=$1 y=$2 file
  file=$(mktemp)
  xwd -root -silent >"$file"
  local header ncolors bpl
  header=$(od -An -tu1 -j0 -N4 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  bpl=$(od -An -tu1 -j48 -N4 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  ncolors=$(od -An -tu1 -j76 -N4 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  od -An -tx4 -j$((header + ncolors * 12 + y * bpl + x * 4)) -N4 "$file" | tr -d ' '
  rm -f "$file"
}

await_pixel_not() {  # x y colour: until the pixel differs from colour
  until [ "$(pixel "$1" "$2")" != "$3" ]; do :; done
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$fd_file" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fd_file"' EXIT
until [ -s "$fd_file" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$fd_file")"

black=$(pixel 0 0)
results=()
for ((run = 1; run <= runs; run++)); do
  start=$(now_ms)
  "$program" </dev/null >/dev/null &
  pid=$!
  await_pixel_not 0 0 "$black"  # the white frame
  first=$(( $(now_ms) - start ))

  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  wakes=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status")
  sleep "$wait_seconds"
  ticks=$(( $(awk '{print $14 + $15}' "/proc/$pid/stat") - before ))
  wakes=$(( $(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status") - wakes ))
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads/ {print $2}' "/proc/$pid/status")

  window=$(xdotool search --onlyvisible --name '^Nagy' | head -n1)
  xdotool mousemove 100 100
  # Pixel (5, 20) shows cell [1, 1] of the table on show: it changes with the next one.
  image_before=$(pixel 5 20)
  start=$(now_ms)
  xdotool key x
  await_pixel_not 5 20 "$image_before"
  step=$(( $(now_ms) - start ))

  start=$(now_ms)
  "$xhelper" close "$window"
  status=0
  wait "$pid" || status=$?
  closed=$(( $(now_ms) - start ))
  results+=("$first $step $ticks $wakes $peak $threads $closed $status")
done

printf '%s\n' "${results[@]}" >&2
col() { printf '%s\n' "${results[@]}" | awk -v c="$1" '{print $c}' | median; }
echo "runs: $runs (medians)"
echo "start to first frame:        $(col 1) ms"
echo "key to next frame:           $(col 2) ms"
echo "CPU while waiting ${wait_seconds} s:     $(col 3) ticks of 10 ms"
echo "wake-ups while waiting:      $(col 4)"
echo "peak memory (VmHWM):         $(col 5) KiB"
echo "threads:                     $(col 6)"
echo "close request to exit:       $(col 7) ms (exit status $(col 8))"

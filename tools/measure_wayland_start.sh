#!/usr/bin/env bash
# Measures the program's start on Wayland where libdecor draws the frame (weston, in
# its own Xvfb) against where the compositor draws it (sway, headless, as an
# unprivileged user), alternating runs: from the exec to the first commit of our own
# surface with a real buffer attached (not sway's 1x1 one that maps the window), the
# same from the first request sent, both read off libwayland's WAYLAND_DEBUG
# timestamps; and peak memory (VmHWM) once that commit is out and the window settled.
#   tools/measure_wayland_start.sh [BUILD_DIR] [RUNS] [WIDTHxHEIGHT]
# NAGYITO_PROGRAM names another program to measure, so that two builds can alternate
# in one run: NAGYITO_PROGRAM="old/nagyito new/nagyito".
set -euo pipefail
build=${1:-build}
runs=${2:-10}
size=${3:-800x600}
width=${size%x*}
height=${size#*x}
read -r -a programs <<<"${NAGYITO_PROGRAM:-$build/nagyito}"
for f in "${programs[@]}"; do [ -x "$f" ] || { echo "no $f: build first" >&2; exit 2; }; done
for t in weston sway Xvfb setpriv xdotool; do command -v $t >/dev/null || { echo "no $t" >&2; exit 2; }; done

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

await() {  # what, seconds, command...
  local what=$1 left=$(($2 * 20))
  shift 2
  until "$@"; do
    ((left-- > 0)) || { echo "$what" >&2; exit 2; }
    sleep 0.05
  done
}

# weston's X11 backend in an Xvfb, as the tests start it.
mkdir -m 700 "$work/weston"
printf '[shell]\nstartup-animation=none\nclose-animation=none\n' >"$work/weston/weston.ini"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/xfd" 2>/dev/null &
pids+=($!)
await "Xvfb did not start" 10 test -s "$work/xfd"
xdisplay=":$(head -n1 "$work/xfd")"
DISPLAY=$xdisplay XDG_RUNTIME_DIR=$work/weston XDG_CONFIG_HOME=$work/weston \
  weston --config="$work/weston/weston.ini" --backend=x11-backend.so --socket=measure \
  --width="$width" --height="$height" >"$work/weston.log" 2>&1 &
pids+=($!)
await "weston did not listen" 10 test -S "$work/weston/measure"
await "weston showed no window" 10 env DISPLAY="$xdisplay" xdotool search --onlyvisible --classname '^weston' >/dev/null
sleep 1  # its panel, so that the window is maximized below it

# sway headless, as an unprivileged user (it refuses root).
mkdir -m 700 "$work/sway"
uid=65534
[ "$(id -u)" != 0 ] || chown $uid:$uid "$work/sway"
printf 'xwayland disable\noutput HEADLESS-1 resolution %s\n' "$size" >"$work/sway/config"
as_user=()
[ "$(id -u)" != 0 ] || as_user=(setpriv "--reuid=$uid" "--regid=$uid" --clear-groups)
env -i PATH="$PATH" XDG_RUNTIME_DIR="$work/sway" HOME="$work/sway" XDG_CONFIG_HOME="$work/sway" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway -c "$work/sway/config" >"$work/sway.log" 2>&1 &
pids+=($!)
sway_socket() { compgen -G "$work/sway/wayland-[0-9]" >/dev/null && [ -S "$(compgen -G "$work/sway/wayland-[0-9]" | head -n1)" ]; }
await "sway did not listen" 10 sway_socket
sway_name=$(basename "$(compgen -G "$work/sway/wayland-[0-9]" | head -n1)")
sleep 0.5

# The first request and the first real commit of our surface, in microseconds after
# `start` (libwayland stamps in microseconds of the realtime clock, modulo 2^32).
parse='
function stamp(line) { match(line, /^\[ *[0-9]+\.[0-9]+\]/); s = substr(line, 2, RLENGTH - 2); gsub(/ /, "", s);
  split(s, p, "."); return p[1] * 1000 + p[2] }
function since(t) { return (t - start % 4294967296 + 4294967296) % 4294967296 }
/ -> / && first == "" { first = since(stamp($0)) }
/ -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ { match($0, /wl_surface@[0-9]+/); ours = substr($0, RSTART, RLENGTH) }
/ -> wl_shm_pool@[0-9]+\.create_buffer\(/ {
  match($0, /wl_buffer@[0-9]+, [0-9]+, [0-9]+, [0-9]+/); split(substr($0, RSTART, RLENGTH), f, ", ");
  area[f[1]] = f[3] * f[4] }
ours != "" && index($0, " -> " ours ".attach(wl_buffer@") {
  match($0, /wl_buffer@[0-9]+/); attached = area[substr($0, RSTART, RLENGTH)] > 1 }
ours != "" && attached && index($0, " -> " ours ".commit()") { printf "%d %d\n", since(stamp($0)), since(stamp($0)) - first; exit }
'

run_one() {  # program, socket folder, socket name
  local log=$work/client.log pid result
  : >"$log"
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$2" WAYLAND_DISPLAY="$3" WAYLAND_DEBUG=client \
    bash -c 'echo ${EPOCHREALTIME/[.,]/} >"$0"; exec "$1"' "$work/start" "$1" 2>"$log" &
  pid=$!
  result=
  for _ in $(seq 200); do
    [ -s "$work/start" ] && result=$(awk -v start="$(cat "$work/start")" "$parse" "$log")
    [ -z "$result" ] || break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  sleep 0.3
  local peak
  peak=$(awk '/^VmHWM/ {print $2}' /proc/$pid/status 2>/dev/null || echo 0)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  rm -f "$work/start"
  [ -n "$result" ] || { echo "no real commit seen; log in $log" >&2; cp "$log" /tmp/measure_wayland_failed.log; return 1; }
  echo "$result $peak"
}

summary() {  # label, file of "start_us request_us peak_kib" lines
  col() { awk -v c="$1" '{ print $c }' "$2" | sort -n | awk '{ v[NR] = $1 }
    END { printf "%.1f %.1f %.1f %d", v[int((NR + 1) / 2)], v[1], v[NR], NR }'; }
  read -r s_med s_lo s_hi n <<<"$(col 1 "$2")"
  read -r r_med r_lo r_hi _ <<<"$(col 2 "$2")"
  read -r m_med m_lo m_hi _ <<<"$(col 3 "$2")"
  awk -v l="$1" -v a="$s_med" -v b="$s_lo" -v c="$s_hi" -v d="$r_med" -v e="$r_lo" -v f="$r_hi" \
    -v g="$m_med" -v h="$m_lo" -v i="$m_hi" -v n="$n" 'BEGIN {
    printf "%-30s exec to commit %5.1f ms (%.1f-%.1f), first request to commit %5.1f ms (%.1f-%.1f), peak %4.1f MiB (%.1f-%.1f), %d runs\n",
      l, a / 1000, b / 1000, c / 1000, d / 1000, e / 1000, f / 1000, g / 1024, h / 1024, i / 1024, n }'
}

echo "machine: $(nproc) CPUs; weston $(weston --version 2>&1 | awk '{print $2}'), sway $(sway --version | awk '{print $3}'), libdecor $(dpkg-query -W -f='${Version}' libdecor-0-0 2>/dev/null || echo '?'); output $size"
for ((i = 1; i <= runs; ++i)); do
  for p in "${!programs[@]}"; do
    run_one "${programs[$p]}" "$work/weston" measure >>"$work/weston-$p.txt"
    run_one "${programs[$p]}" "$work/sway" "$sway_name" >>"$work/sway-$p.txt"
  done
done
for p in "${!programs[@]}"; do
  echo "${programs[$p]}:"
  summary "  weston, libdecor's frame" "$work/weston-$p.txt"
  summary "  sway, the compositor's frame" "$work/sway-$p.txt"
done

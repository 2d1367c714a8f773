#!/usr/bin/env bash
# One whole run of the program under valgrind's memcheck on a private Xvfb, ended by
# four keys. Fails on any memory error, and on any leak the committed suppressions
# (of the libraries under the program only) do not explain.
# usage: memcheck.sh PROGRAM SUPPRESSIONS
set -euo pipefail
program=$1
suppressions=$2
work=$(mktemp -d)
server=
run=

finish() {
  [ -n "$run" ] && kill -9 "$run" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "memcheck: $*" >&2
  [ -f "$work/memcheck.log" ] && cat "$work/memcheck.log" >&2
  exit 1
}

# -displayfd: the server picks a free display and names it once it listens.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY NAGYITO_BACKEND

valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  --track-origins=yes --num-callers=40 --child-silent-after-fork=yes \
  --suppressions="$suppressions" --log-file="$work/memcheck.log" \
  "$program" </dev/null >"$work/stdout" 2>"$work/stderr" &
run=$!

# Generous: memcheck slows the start many times over on a loaded machine.
for _ in $(seq 1200); do
  xdotool search --onlyvisible --name '^Nagy' >/dev/null 2>&1 && break
  kill -0 "$run" 2>/dev/null || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Nagy' >/dev/null 2>&1 || fail "the window did not appear"
xdotool key x x x x

for _ in $(seq 2400); do
  kill -0 "$run" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$run" 2>/dev/null && fail "the program did not end after four keys"
status=0
wait "$run" || status=$?
run=
case $status in
  0) ;;
  99) fail "memcheck found errors or leaks" ;;
  *) fail "the program ended with status $status: $(cat "$work/stderr")" ;;
esac
[ -s "$work/stderr" ] && fail "the program wrote to standard error: $(cat "$work/stderr")"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost" "$work/memcheck.log" | sed 's/^==[0-9]*== *//'
echo "memcheck: clean"

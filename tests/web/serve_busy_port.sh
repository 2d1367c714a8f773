#!/bin/sh
# ./dev.sh serve on a port another server holds: one line and status 2.
set -eu
dir=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder"; rm -rf "$dir"' EXIT
cp "$1" "$dir/dev.sh"
mkdir "$dir/build-web"
: >"$dir/build-web/index.html"
mkfifo "$dir/port"
python3 -c 'import signal, socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
signal.pause()' >"$dir/port" &
holder=$!
read -r port <"$dir/port"
status=0
# Should the check fail, the server would run; this ends it.
timeout 60 "$dir/dev.sh" serve "$port" >"$dir/out" 2>"$dir/err" || status=$?
echo "status $status; said: $(cat "$dir/err")"
[ "$status" -eq 2 ] && [ "$(cat "$dir/err")" = "port $port is in use: $dir/dev.sh serve PORT takes another" ] &&
  [ ! -s "$dir/out" ]

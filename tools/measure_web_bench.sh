#!/usr/bin/env bash
# Sets the page's benchmark under Node beside the same benchmark built natively: each
# round runs the native one and then the wasm one, and prints each case's two
# medians and their ratio. The two alternate so that the machine's load of the moment
# falls on both.
#   tools/measure_web_bench.sh [BUILD_DIR] [ROUNDS]
# BUILD_DIR is a host build with NAGYITO_BENCHMARKS=ON (the wasm one is in its web/).
# NAGYITO_WEB_BENCH names another wasm build's nagyito_web_bench.js to compare; CPU
# pins both to one processor (taskset).
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
native="$build/nagyito_web_bench"
wasm=${NAGYITO_WEB_BENCH:-$build/web/nagyito_web_bench.js}
for f in "$native" "$wasm"; do
  [ -f "$f" ] || { echo "no $f: build with -DNAGYITO_BENCHMARKS=ON first" >&2; exit 2; }
done
pin=()
[ -z "${CPU:-}" ] || pin=(taskset -c "$CPU")

echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo); node $(node --version)"
for round in $(seq "$rounds"); do
  native_out=$("${pin[@]}" "$native")
  # Run from its own folder, where it finds its .wasm.
  wasm_out=$(cd "$(dirname "$wasm")" && "${pin[@]}" node --no-experimental-fetch "$(basename "$wasm")")
  # Both print lines "Bemutatas river 640x480: 0.170 ms (median of 30)", cases in the same order.
  paste -d ' ' <(echo "$native_out") <(echo "$wasm_out") | awk -v round="$round" '
    { ratio = $12 / $4; if (ratio > worst) worst = ratio; sub(":", "", $3)
      printf "round %d  %-16s native %.3f ms  wasm %.3f ms  %.2fx\n", round, $2 " " $3, $4, $12, ratio }
    END { printf "round %d  worst ratio %.2fx\n", round, worst }'
done

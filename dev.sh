#!/usr/bin/env bash
# Sets up what is missing on a Debian machine, builds, and then runs the program
# (`./dev.sh run [ARGS...]`: the program and its libraries alone, ARGS passed on), its
# unit tests (`./dev.sh unit`: the quick loop, no display needed) or all its tests
# (`./dev.sh test`, warnings as errors); `./dev.sh package` builds, installs, tests and
# removes the Debian package; `./dev.sh windows` cross-builds build-windows/nagyito.exe
# and packs its zip and installer; `./dev.sh web` builds the page in build-web/
# (index.html, nagyito.js, nagyito.wasm) and `./dev.sh serve [port]` serves it on this
# machine; `./dev.sh check [style|sanitize|fuzz]` runs the checks beyond the tests
# (layout and lint, sanitized build, fuzzing).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/build"
# The program; then what configuring the tests needs (the unit tests need no more);
# then the rest of the tests and the benchmarks.
packages=(cmake g++ make pkg-config libx11-dev libxext-dev libwayland-dev libwayland-bin wayland-protocols
  libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo libpng-dev)
unit_packages=(libgtest-dev nettle-dev nlohmann-json3-dev)
test_packages=(libbenchmark-dev xvfb xdotool x11-apps x11-utils x11-xserver-utils libxtst-dev libxdamage-dev openbox
  fluxbox icewm xfwm4 i3-wm weston sway grim valgrind locales)
check_packages=(clang libclang-rt-14-dev clang-format clang-tidy)
package_packages=(dpkg-dev lintian desktop-file-utils appstream)
windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 nsis)
web_packages=(cmake make emscripten googletest nodejs)

usage() {
  echo "usage: $0 run [ARGS...]|unit|test|package|windows|web|serve [port]|check [style|sanitize|fuzz]" >&2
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

# Those of the packages this release of Debian has (chromium is not on every
# architecture); all of them on a machine that has no package lists yet.
available() {
  local p
  if ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    printf '%s\n' "$@"
    return 0
  fi
  for p in "$@"; do
    apt-cache show "$p" >/dev/null 2>&1 && echo "$p"
  done
  return 0
}

# Each command names the options it relies on, so that none is left over from the
# command before in the same tree.
configure() {
  cmake -S "$here" -B "$build" "$@" >/dev/null
}

# Everything, tests and benchmarks too.
configure_and_build() {
  configure -DNAGYITO_TESTS=ON -DNAGYITO_BENCHMARKS=ON "$@"
  cmake --build "$build" -j "$(nproc)"
}

# The targets of the tests labelled unit: a new one goes here too.
unit_targets=(nagyito_unit_tests nagyito_golden_tests nagyito_terminal_tests nagyito_fuzz_replay nagyito_web_keys_tests
  nagyito_icon_tests nagyito_ico_tests)

# The unit and window tests of a build with address and undefined-behaviour
# sanitizers. A report ends its process with status 86. Address and leak reports
# also go to files, so that one from a process whose end no test looks at still
# fails the check (GCC's UBSan writes only to standard error).
check_sanitize() {
  local tree="$build/sanitize"
  local reports="$tree/reports"
  # Tests are listed when ctest runs, under the options below, not while building.
  cmake -S "$here" -B "$tree" -DNAGYITO_WERROR=ON -DNAGYITO_SANITIZE=ON -DNAGYITO_BENCHMARKS=OFF -DNAGYITO_WEB=OFF \
    -DNAGYITO_WINDOWS=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
  cmake --build "$tree" -j "$(nproc)"
  rm -rf "$reports"
  mkdir -p "$reports"
  local status=0
  ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:log_path=$reports/report" \
    UBSAN_OPTIONS="halt_on_error=1:exitcode=86:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$here/tests/sanitizer/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" -L '^(unit|window)$' || status=$?
  if compgen -G "$reports/report*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    cat "$reports"/report* >&2
    status=1
  fi
  return "$status"
}

# Every tracked C++ file as .clang-format lays it out, and no .clang-tidy finding in
# the product code this machine compiles (the Windows and web backends need their
# own compilers' headers and are left to those builds' warnings).
check_style() {
  local files
  mapfile -t files < <(git -C "$here" ls-files '*.cpp' '*.h')
  (cd "$here" && clang-format --dry-run -Werror "${files[@]}")
  local tree="$build/tidy"
  cmake -S "$here" -B "$tree" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DNAGYITO_TESTS=OFF -DNAGYITO_BENCHMARKS=OFF \
    -DNAGYITO_WINDOWS=OFF -DNAGYITO_WEB=OFF >/dev/null
  # The Wayland protocol code is generated while building.
  cmake --build "$tree" --target nagyito -j "$(nproc)" >/dev/null
  mapfile -t files < <(git -C "$here" ls-files 'app/*.cpp' 'tables/*.cpp' 'panels/*.cpp' 'platform/*.cpp' |
    grep -v -E '^platform/backends/(win32|web)/')
  (cd "$here" && printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$tree" --quiet) 2>&1 |
    { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
}

# The terminal key decoder under libFuzzer for a minute, from the committed corpus.
check_fuzz() {
  local tree="$build/fuzz"
  cmake -S "$here" -B "$tree" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNAGYITO_WERROR=ON \
    -DNAGYITO_FUZZ=ON -DNAGYITO_BENCHMARKS=OFF -DNAGYITO_WINDOWS=OFF -DNAGYITO_WEB=OFF >/dev/null
  cmake --build "$tree" --target nagyito_fuzz_terminal_keys -j "$(nproc)"
  ctest --test-dir "$tree" --output-on-failure -L '^fuzz$'
}

case "${1:-}" in
  run)
    shift
    install_missing "${packages[@]}"
    # Without the tests the tree has no Windows or web build either.
    configure -DNAGYITO_WERROR=OFF -DNAGYITO_TESTS=OFF -DNAGYITO_BENCHMARKS=OFF
    cmake --build "$build" --target nagyito -j "$(nproc)"
    exec "$build/nagyito" "$@"
    ;;
  unit)
    install_missing "${packages[@]}" "${unit_packages[@]}"
    # The web edition on: its key mapping is unit-tested here, natively.
    configure -DNAGYITO_WERROR=ON -DNAGYITO_TESTS=ON -DNAGYITO_BENCHMARKS=OFF -DNAGYITO_WEB=ON
    cmake --build "$build" --target "${unit_targets[@]}" -j "$(nproc)"
    # Anchored: the label web-unit is the page's, built by `test`.
    exec ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L '^unit$'
    ;;
  test)
    mapfile -t web < <(available "${web_packages[@]}" chromium)
    install_missing "${packages[@]}" "${unit_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" "${web[@]}"
    configure_and_build -DNAGYITO_WERROR=ON -DNAGYITO_WINDOWS=ON -DNAGYITO_WEB=ON
    cd "$build"
    exec ctest --output-on-failure -j "$(nproc)"
    ;;
  package)
    install_missing "${packages[@]}" "${unit_packages[@]}" "${test_packages[@]}" "${package_packages[@]}"
    configure_and_build -DNAGYITO_WERROR=ON
    exec "$here/tools/package_test.sh" "$build"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    cmake -S "$here" -B "$here/build-windows" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
      -DNAGYITO_WERROR=ON >/dev/null
    cmake --build "$here/build-windows" -j "$(nproc)"
    (cd "$here/build-windows" && cpack >/dev/null)
    ls "$here/build-windows/nagyito.exe" "$here"/build-windows/nagyito-*-win64.*
    ;;
  web)
    install_missing "${web_packages[@]}"
    emcmake cmake -S "$here" -B "$here/build-web" -DNAGYITO_WERROR=ON >/dev/null
    cmake --build "$here/build-web" -j "$(nproc)"
    echo "$here/build-web/index.html"
    ;;
  serve)
    [ -f "$here/build-web/index.html" ] || { echo "no page yet: run $0 web first" >&2; exit 1; }
    port=${2:-8000}
    [[ $port =~ ^[0-9]+$ ]] && [ "$port" -le 65535 ] || usage
    # The server's own failure would be a traceback.
    python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null || { echo "port $port is in use: $0 serve PORT takes another" >&2; exit 2; }
    echo "http://127.0.0.1:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/build-web"
    ;;
  check)
    install_missing "${packages[@]}" "${unit_packages[@]}" "${test_packages[@]}" "${check_packages[@]}"
    case "${2:-all}" in
      sanitize) check_sanitize ;;
      fuzz) check_fuzz ;;
      style) check_style ;;
      all)
        check_style
        check_sanitize
        check_fuzz
        ;;
      *) usage ;;
    esac
    ;;
  *) usage ;;
esac

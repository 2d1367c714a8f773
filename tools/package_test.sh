#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it, and tests what was
# installed; the package is removed again however the checks end (dpkg through sudo
# when not root).  tools/package_test.sh BUILD_DIR   (./dev.sh package sets it up)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR (a tree built with the tests)}" && pwd)
tree="$build/package"  # a tree of its own: Debian's build flags, no tests

fail() { echo "$0: $*" >&2; exit 1; }
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if dpkg-query -W -f='${Status}' nagyito 2>/dev/null | grep -q "install ok installed"; then
  fail "nagyito is installed already, and this test would remove it: dpkg -r nagyito first"
fi
start=$SECONDS

# As a Debian build does it: the build type None, so that only dpkg-buildflags' flags
# apply, with all of its hardening.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$here" -B "$tree" -DCMAKE_BUILD_TYPE=None -DNAGYITO_WERROR=ON -DNAGYITO_TESTS=OFF \
  -DNAGYITO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$tree" -j "$(nproc)" >/dev/null
rm -f "$tree"/nagyito_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
debs=("$tree"/nagyito_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
echo "== built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Depends Maintainer

echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

trap '"${sudo[@]}" dpkg -r nagyito >/dev/null || echo "$0: could not remove nagyito" >&2' EXIT
trap 'exit 130' INT TERM HUP
"${sudo[@]}" dpkg -i "$deb" >/dev/null

echo "== installed files"
[ "$(command -v nagyito)" = /usr/bin/nagyito ] || fail "nagyito is not on the PATH as /usr/bin/nagyito: $(command -v nagyito || true)"
depends=$(dpkg-query -W -f='${Depends}\n' nagyito)
for library in libx11 libwayland-client libxkbcommon libdecor; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library"
done
! grep -q libsdl2 <<<"$depends" || fail "the package depends on SDL2, which it does not use"
! ldd /usr/bin/nagyito | grep -qi sdl || fail "the installed program loads SDL"
id=io.github.nagyito.Nagyito
desktop-file-validate "/usr/share/applications/$id.desktop" || fail "the installed desktop entry does not validate"
# Errors, warnings and infos fail; the pedantic hints are shown only (the id's capital
# letter is one, and the id stays).
appstreamcli validate --no-net --strict --pedantic "/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the installed metainfo file does not validate"
cmp /usr/share/icons/hicolor/256x256/apps/nagyito.png "$here/packaging/nagyito.png" || fail "the installed icon differs"
[ -f /usr/share/man/man1/nagyito.1.gz ] || fail "no manual page"
echo "nagyito is /usr/bin/nagyito; desktop entry, metainfo, icon and manual page in place"

echo "== the installed program under Xvfb"
log=$(mktemp)
status=0
NAGYITO_INSTALLED_PROGRAM=/usr/bin/nagyito ctest --test-dir "$build" -L package --output-on-failure \
  --no-tests=error >"$log" 2>&1 || status=$?
cat "$log"
grep -q "did not run" "$log" && status=1 && echo "$0: a test of the installed program did not run" >&2
rm -f "$log"
[ "$status" -eq 0 ] || fail "the installed program failed its test"
echo "== package test passed in $((SECONDS - start)) s"

#!/usr/bin/env bash
# Builds Kestran as a packager does (plain CMake with Debian's build flags,
# no presets), makes the Debian package with CPack, lints it, installs it
# with dpkg, runs the installed programs on a copy of an example board,
# checks the installed example boards with kestran-check --strict,
# looks for the man pages, verifies the systemd units and scores the
# service's exposure, and removes the
# package again, checking that it leaves nothing behind.
# Needs root. Environment: KESTRAN_PACKAGE_BUILD (the build directory,
# default build/package), JOBS (parallel compile jobs, default 6).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KESTRAN_PACKAGE_BUILD:-build/package}"
jobs="${JOBS:-6}"

say() { printf '== %s\n' "$*"; }
fail() { printf 'check-package: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (dpkg -i)"
if dpkg-query -W -f='${Status}' kestran 2>/dev/null | grep -q 'ok installed'; then
  fail "a kestran package is installed already; remove it first"
fi

say "release build with Debian's build flags"
# As debhelper does for CMake: the preprocessor flags go with the compiler's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs" 2>&1 | tee "$build/build.log"
# Warnings do not stop a packager's build, but here they must not appear.
if grep -q 'warning:' "$build/build.log"; then
  fail "the build gives warnings (see $build/build.log)"
fi
built="$(cd "$build/bin" && pwd)"

say "cpack -G DEB"
(cd "$build" && cpack -G DEB)
debs=("$build"/kestran_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || fail "no package was made"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb" > "$build/package-contents.txt"
cat "$build/package-contents.txt"

say "lintian"
lintian --info --display-info "$deb" > "$build/lintian.txt" 2>&1 || true
cat "$build/lintian.txt"
if grep -q '^[EW]:' "$build/lintian.txt"; then
  fail "lintian reports errors or warnings"
fi

# Every directory of the package that is there before it is installed:
# those stay after removal, everything else must go.
mapfile -t entries < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^\.\?$')
existing=()
for entry in "${entries[@]}"; do
  if [ -e "$entry" ] || [ -L "$entry" ]; then existing+=("$entry"); fi
done

removePackage() {
  if dpkg-query -W -f='${Status}' kestran 2>/dev/null | grep -q 'ok installed'; then
    dpkg --purge kestran > /dev/null || true
  fi
}
trap removePackage EXIT

say "dpkg -i"
dpkg -i "$deb"

say "the installed programs"
programs=(kestran kestran-rtm kestran-view)
pages=(kestran kestran-rtm kestran-view vazuvo.cfg)
# The settings checker, once it is built.
if [ -x "$built/kestran-check" ]; then
  programs+=(kestran-check)
  pages+=(kestran-check)
fi
for program in "${programs[@]}"; do
  [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is missing"
done
if ldd /usr/bin/kestran-rtm | grep -q 'not found'; then
  ldd /usr/bin/kestran-rtm
  fail "kestran-rtm does not find its library"
fi
# Found through its run path ($ORIGIN/../lib/<multiarch>/kestran) in its
# private folder, which the loader's own search never reaches.
library="$(realpath -s "$(ldd /usr/bin/kestran-rtm | awk '/libkestran-rt/ { print $3 }')")"
case "$library" in
  /usr/lib/*-linux-*/kestran/libkestran-rt.so.2) ;;
  *) fail "kestran-rtm loads its library from '$library'" ;;
esac
if ldconfig -p | grep -q 'libkestran-rt'; then
  fail "ldconfig lists the private library"
fi
for program in kestran kestran-rtm kestran-check kestran-view; do
  "/usr/bin/$program" --version || fail "$program --version"
done

work="$(mktemp -d)"
trap 'removePackage; rm -rf "$work"' EXIT
for board in examples/*/; do
  name="$(basename "$board")"
  for program in kestran kestran-rtm; do
    cp -r "$board" "$work/$name-built-$program"
    cp -r "$board" "$work/$name-installed-$program"
    (cd "$work/$name-built-$program" && "$built/$program" > /dev/null)
    (cd "$work/$name-installed-$program" && "/usr/bin/$program" > /dev/null)
    cmp "$work/$name-built-$program/kestran.lst" \
        "$work/$name-installed-$program/kestran.lst" ||
      fail "/usr/bin/$program writes another list than the build's for $name"
  done
  cmp "$work/$name-installed-kestran/kestran.lst" \
      "$work/$name-installed-kestran-rtm/kestran.lst" ||
    fail "kestran and kestran-rtm differ on $name"
  echo "$name: the same list from the build and the package"
done

say "the installed examples"
# The boards a sysop copies first must give no finding, not even a warning.
checked=0
for settings in /usr/share/doc/kestran/examples/*/vazuvo.cfg; do
  board="$(dirname "$settings")"
  findings="$(/usr/bin/kestran-check --strict -q "$board" 2>&1)" ||
    fail "kestran-check --strict on $board: $findings"
  [ -z "$findings" ] || fail "kestran-check --strict on $board: $findings"
  echo "$board: clean with kestran-check --strict"
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || fail "no example board is installed"

say "man pages"
for page in "${pages[@]}"; do
  man -w "$page"
done

say "systemd units"
units=/lib/systemd/system
[ -f "$units/kestran@.service" ] || units=/usr/lib/systemd/system
instance="$(systemd-escape --path /srv/bbs/main)"
cp "$units/kestran@.service" "$work/kestran@$instance.service"
cp "$units/kestran@.timer" "$work/kestran@$instance.timer"
grep -qx "ExecStart=/bin/sh -c 'exec /usr/bin/kestran >/dev/null'" \
  "$units/kestran@.service" ||
  fail "the service does not start /usr/bin/kestran"
grep -qx 'ExecStartPre=/usr/bin/kestran-check --summary' \
  "$units/kestran@.service" ||
  fail "the service does not check before the run"
# The example drop-in is verified with the service, as an operator uses it.
dropin=/usr/share/doc/kestran/examples/kestran@.service.d/user.conf
if grep -q '^ExecStartPre=' "$dropin"; then
  fail "$dropin runs the check a second time"
fi
mkdir "$work/kestran@$instance.service.d"
cp "$dropin" "$work/kestran@$instance.service.d/"
report="$(systemd-analyze verify "$work/kestran@$instance.service" \
  "$work/kestran@$instance.timer" 2>&1)" || fail "systemd-analyze: $report"
[ -z "$report" ] || fail "systemd-analyze: $report"
echo "systemd-analyze verify: clean"
# Every restriction stays: the installed unit's exposure is no higher than
# the figure it reaches, alone and with the example drop-in.
cmake -DUNIT="$units/kestran@.service" -DDROPIN="$dropin" \
  -DWORK="$work/security" -P packaging/systemd/security.cmake ||
  fail "systemd-analyze security scores the service higher"

say "dpkg -r"
dpkg-query -L kestran > "$build/package-files.txt"
dpkg -r kestran
# dpkg keeps a package with a postrm script as "config-files" until it is
# purged, although it has no configuration files: no file of it is left.
status="$(dpkg-query -W -f='${Status}' kestran 2>/dev/null || true)"
case "$status" in
  "" | *not-installed | *config-files) ;;
  *) fail "after dpkg -r the package is '$status'" ;;
esac
[ -z "$(dpkg-query -W -f='${Conffiles}' kestran 2>/dev/null)" ] ||
  fail "the package has configuration files"
left=()
for entry in "${entries[@]}"; do
  keep=0
  for before in "${existing[@]}"; do
    [ "$entry" = "$before" ] && keep=1 && break
  done
  if [ "$keep" = 0 ] && { [ -e "$entry" ] || [ -L "$entry" ]; }; then
    left+=("$entry")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
echo "nothing left behind ($(wc -l < "$build/package-files.txt") paths checked)"
dpkg --purge kestran > /dev/null
status="$(dpkg-query -W -f='${Status}' kestran 2>/dev/null || true)"
case "$status" in
  "" | *not-installed) ;;
  *) fail "after dpkg --purge the package is '$status'" ;;
esac
say "package check passed: $deb"

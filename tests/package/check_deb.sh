#!/usr/bin/env bash
# Checks the Debian package as a build server installs it, as root:
#  - its control data: the name, the version, a Depends read from the binaries, nothing in /etc;
#  - apt-get install ./qent_<version>_amd64.deb puts qent and the libraries under /usr, with the
#    notices as /usr/share/doc/qent/copyright and the manual page qent.1;
#  - the installed qent reports the version and the library under /usr, and runs the sample project;
#  - apt-get purge removes every file that it installed.
# The package is purged again when any step fails. A qent package that was there before is left
# alone: the check refuses to run over it.
#
#   tests/package/check_deb.sh REPO_ROOT
#
# Needs build/release-native built and packed (./dev package sees to it).
set -euo pipefail

ROOT=$(cd "$1" && pwd)
NATIVE_BUILD=$ROOT/build/release-native
# The packages' version, as CPack names them.
VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$NATIVE_BUILD/CPackConfig.cmake")
[ -n "$VERSION" ] || { echo "no package version in $NATIVE_BUILD/CPackConfig.cmake" >&2; exit 1; }
DEB=$NATIVE_BUILD/package/qent_${VERSION}_amd64.deb
WORK=$ROOT/build/deb-check

fail() { printf 'Debian package check: %s\n' "$*" >&2; exit 1; }
say() { printf -- '-- %s\n' "$*"; }

[ -f "$DEB" ] || fail "$DEB is missing"
[ "$(id -u)" -eq 0 ] || fail "installing the Debian package needs root"
before=$(dpkg-query -W -f='${Status}' qent 2>/dev/null || true)
[[ $before != *"ok installed"* ]] || fail "a qent package is installed already; remove it first (apt-get purge qent)"
rm -rf "$WORK"
mkdir -p "$WORK"

# ---- the package as it lies ----------------------------------------------------------------------

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = qent ] || fail "the package is named $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "the package has the version $(field Version)"
depends=$(field Depends)
say "Depends: $depends"
for library in libc6 libstdc++6 libgcc-s1; do
  [[ ", $depends" == *", $library ("* ]] || fail "Depends lacks $library"
done
contents=$(dpkg-deb -c "$DEB")
[[ $contents != *' ./etc/'* ]] || fail "the package installs into /etc"
for file in ./usr/bin/qent ./usr/lib/libQentHandleResource.so ./usr/lib/libQentEngCommonLib.so \
  ./usr/lib/pkgconfig/QentHandleResource.pc ./usr/include/QentHandleResource.h ./usr/share/doc/qent/copyright \
  ./usr/share/man/man1/qent.1.gz; do
  [[ $contents == *" $file"* ]] || fail "the package lacks $file"
done
[[ $contents != *.debug* ]] || fail "the package holds .debug files"

# ---- installed, run, purged ----------------------------------------------------------------------

installed=0
purge() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q qent >"$WORK/purge.log" 2>&1
}
# Whatever fails after the install, the package does not stay.
trap '[ "$installed" -eq 0 ] || purge || true' EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$DEB" >"$WORK/install.log" 2>&1 ||
  { installed=1; cat "$WORK/install.log" >&2; fail "apt-get install $DEB failed"; }
installed=1
dpkg-query -L qent | while read -r path; do [ -d "$path" ] || printf '%s\n' "$path"; done >"$WORK/files"
say "apt-get install put $(wc -l <"$WORK/files") files in place"
[ -x /usr/bin/qent ] || fail "/usr/bin/qent is not there"
notices=$(</usr/share/doc/qent/copyright)
[[ $notices == *"MIT License"* && $notices == *CLI11* && $notices == *"GCC RUNTIME LIBRARY EXCEPTION"* ]] ||
  fail "/usr/share/doc/qent/copyright lacks the licence or the notices"
[ "$(man -w qent 2>/dev/null)" = /usr/share/man/man1/qent.1.gz ] || fail "man does not find qent.1"

version=$(/usr/bin/qent --version)
printf '   %s\n' "$version"
[ "$version" = "qent $VERSION
library $VERSION /usr/lib/libQentHandleResource.so.$VERSION" ] || fail "the installed qent --version"

cp -R /usr/share/doc/qent/examples/project /usr/share/doc/qent/examples/tool "$WORK/"
printf '[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=%s\\\n' "$WORK/tool" >"$WORK/machine.ini"
status=0
QENT_MACHINE_SETTINGS=$WORK/machine.ini QENT_USER_SETTINGS=$WORK/user.ini QENT_ACP=1252 \
  /usr/bin/qent run --ini "$WORK/project/Plant.ini" --nodes "$WORK/project/nodes.txt" --project "$WORK/project" \
  >"$WORK/run.txt" || status=$?
[ "$status" -eq 1 ] || fail "the installed qent's run over the sample ended with $status, not 1"
[ "$(grep -c '^error: ' "$WORK/run.txt")" -eq 4 ] || fail "the installed qent's run did not report the four faults"
[ -f "$WORK/project/C/Plant/R/Logger/RevNo_QV.txt" ] || fail "the installed qent's run copied no revision file"
say "the installed qent runs the sample project: 4 errors, exit status 1"

purge || { cat "$WORK/purge.log" >&2; fail "apt-get purge qent failed"; }
installed=0
left=$(while read -r path; do [ ! -e "$path" ] && [ ! -L "$path" ] || printf '   %s\n' "$path"; done <"$WORK/files")
[ -z "$left" ] || fail "apt-get purge left files behind:
$left"
! dpkg-query -W qent >/dev/null 2>&1 || fail "dpkg still knows the package after the purge"
say "apt-get purge removed every file that the package installed"

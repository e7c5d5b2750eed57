#!/usr/bin/env bash
# Builds release presets a second time, from a copy of the sources at another path into another
# clean build folder, packs them, and compares the two builds byte for byte: the linked binaries
# in bin/ and every file of the packages (the stripped binaries with their debug links, the
# symbols archives' .debug files, the import libraries, the notices, the Debian package's files).
# Fails on any difference.
#
#   tests/package/check_reproducible.sh REPO_ROOT PRESET...
#
# Needs build/PRESET built and packed from the sources in REPO_ROOT, with SOURCE_DATE_EPOCH set
# to the value of that build (./dev package sees to both).
set -euo pipefail

ROOT=$(cd "$1" && pwd)
shift
: "${SOURCE_DATE_EPOCH:?must be the value that the first build had}"
WORK=$ROOT/build/reproducible

fail() { printf 'reproducibility check: %s\n' "$*" >&2; exit 1; }

rm -rf "$WORK"
mkdir -p "$WORK/source"
# The sources as a clone holds them, with the changes of the working tree: what git tracks or
# would track, less the files deleted since.
(cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$WORK/source"

# unpacked PACKAGE_FOLDER INTO: the packages in PACKAGE_FOLDER, unpacked into INTO (a Debian
# package into a folder of its name)
unpacked() {
  mkdir -p "$2"
  for archive in "$1"/*.zip "$1"/*.tar.gz "$1"/*.deb; do
    [ -f "$archive" ] || continue
    case $archive in
      *.zip) unzip -q "$archive" -d "$2" ;;
      *.tar.gz) tar -xzf "$archive" -C "$2" ;;
      *.deb) dpkg-deb -x "$archive" "$2/${archive##*/}" ;;
    esac
  done
  [ -n "$(ls -A "$2")" ] || fail "no package in $1"
}

for preset in "$@"; do
  first=$ROOT/build/$preset
  second=$WORK/$preset
  (cd "$WORK/source" && cmake --preset "$preset" -B "$second" >/dev/null && cmake --build "$second" >/dev/null &&
    cd "$second" && cpack >/dev/null) || fail "the second build of $preset failed"
  echo "$preset: $first and $second (sources in $WORK/source)"
  for binary in "$first"/bin/*; do
    if [ ! -f "$binary" ] || [ -L "$binary" ]; then continue; fi
    cmp -s "$binary" "$second/bin/${binary##*/}" || fail "bin/${binary##*/} of $preset differs"
    printf '   %s  bin/%s\n' "$(sha256sum "$binary" | cut -d' ' -f1)" "${binary##*/}"
  done
  unpacked "$first/package" "$WORK/unpacked-first/$preset"
  unpacked "$second/package" "$WORK/unpacked-second/$preset"
  diff -r --no-dereference "$WORK/unpacked-first/$preset" "$WORK/unpacked-second/$preset" >&2 ||
    fail "the packages of $preset differ"
  count=$(find "$WORK/unpacked-first/$preset" -type f | wc -l)
  echo "   the same bytes in both builds' bin/, and in all $count files of both packages"
done

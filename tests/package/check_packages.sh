#!/usr/bin/env bash
# Checks the two release packages as a user gets them: each is unpacked into a new folder, and
#  - holds the files it promises and no test program;
#  - (Windows) its binaries import nothing but Windows' own DLLs and each other; the DLLs are
#    under 512 KiB; a program links through either kind of import library and runs;
#  - (Linux) a program finds the libraries through the CMake package, links and runs;
#  - each stripped binary's debug link names the .debug file beside it, with that file's CRC;
#  - qent from the unpacked folder reports its version and the library it loaded from there, and
#    its run over the bundled sample project gives the same transcript as the build folder's qent.
#
#   tests/package/check_packages.sh REPO_ROOT
#
# Needs build/release-native and build/release-win32 built and packed, and the Wine prefix of
# build/release-win32 (./dev package sees to all of it).
set -euo pipefail

ROOT=$(cd "$1" && pwd)
NATIVE_BUILD=$ROOT/build/release-native
WIN32_BUILD=$ROOT/build/release-win32
WINE_RUN=$WIN32_BUILD/wine-run
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$NATIVE_BUILD/CMakeCache.txt")
WORK=$ROOT/build/package-check
GENERAL_KEY='SOFTWARE\KARVELIN\Quorvant\General'
# Windows' own DLLs that the binaries may import; anything else would have to be shipped.
SYSTEM_DLLS="kernel32.dll msvcrt.dll advapi32.dll user32.dll shell32.dll version.dll"

fail() { printf 'package check: %s\n' "$*" >&2; exit 1; }
say() { printf -- '-- %s\n' "$*"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
indent() { sed 's/^/   /'; }

rm -rf "$WORK"
mkdir -p "$WORK"
cp -R "$ROOT/examples/tool" "$WORK/tool"

# unpack ARCHIVE: into a new folder of its own; prints the package's folder
unpack() {
  local archive=$1 into name
  into=$(mktemp -d "$WORK/unpacked here.XXXXXX")  # a blank in the path, as in "Program Files"
  case $archive in
    *.zip) unzip -q "$archive" -d "$into"; name=$(basename "$archive" .zip) ;;
    *.tar.gz) tar -xzf "$archive" -C "$into"; name=$(basename "$archive" .tar.gz) ;;
  esac
  [ -d "$into/$name" ] || fail "$archive does not unpack into a folder $name"
  printf '%s' "$into/$name"
}

# list_and_expect FOLDER FILE...: shows the package's files; fails on a missing one or a test program
list_and_expect() {
  local folder=$1 file
  shift
  (cd "$folder" && find . -type f -printf '%P  %s\n' -o -type l -printf '%P -> %l\n' | sort | sed 's/^/   /')
  for file in "$@"; do [ -e "$folder/$file" ] || fail "the package lacks $file"; done
  [ -z "$(find "$folder" -iname 'QentBvkDdeC*' -o -iname '*test*')" ] || fail "the package holds a test program"
}

# check_debug_link BINARY OBJCOPY OBJDUMP: stripped, linked to BINARY.debug beside it by name and CRC
check_debug_link() {
  local binary=$1 section=$WORK/debuglink
  "$2" --dump-section .gnu_debuglink="$section" "$binary" "$WORK/scratch" || fail "$binary has no debug link"
  [ "$(head -c -4 "$section" | tr -d '\0')" = "$(basename "$binary").debug" ] || fail "$binary links another file"
  [ -f "$binary.debug" ] || fail "$binary.debug is missing"
  # gzip's trailer holds the CRC-32 of its input, the checksum that a debug link holds.
  [ "$(tail -c 4 "$section" | od -An -tx1)" = "$(gzip -c "$binary.debug" | tail -c 8 | head -c 4 | od -An -tx1)" ] ||
    fail "the CRC in $binary's debug link is not that of $binary.debug"
  local headers
  headers=$("$3" -h "$binary") || fail "$3 cannot read $binary"
  ! grep -q '\.debug_info' <<<"$headers" || fail "$binary still holds debug information"
  headers=$("$3" -h "$binary.debug") || fail "$3 cannot read $binary.debug"
  grep -q '\.debug_info' <<<"$headers" || fail "$binary.debug holds no debug information"
}

# The consumer's output: each export answered as documented.
EXPECTED_CONSUMER='project-path 0 D:\Line1
hook-argument n.txt
set-defaults -1
online-mode 0x90001
hook error messages 1'

# transcript RUNNER QENT PROJECT: one run over a fresh copy of PROJECT, always at the same path:
# the messages, the exit status and the checksum of every file of the project afterwards.
transcript() {
  local runner=$1 qent=$2 copy=$WORK/run/project status=0
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp -R "$3" "$copy"
  "$runner" "$qent" "$copy" || status=$?
  echo "exit status $status"
  (cd "$copy" && find . -type f | sort | xargs sha256sum)
}

# ---- Windows -------------------------------------------------------------------------------------

zip=$WIN32_BUILD/package/QentHandleResource-$VERSION-win32.zip
[ -f "$zip" ] || fail "$zip is missing"
WIN=$(unpack "$zip")
say "$(basename "$zip"), unpacked in $(dirname "$WIN"):"
list_and_expect "$WIN" README.md LICENSE bin/qent.exe bin/qent.exe.debug \
  bin/QentHandleResource.dll bin/QentHandleResource.dll.debug bin/QentEngCommonLib.dll bin/QentEngCommonLib.dll.debug \
  lib/QentHandleResource.dll.a lib/QentHandleResource.lib lib/QentHandleResource.def \
  lib/QentEngCommonLib.dll.a lib/QentEngCommonLib.lib lib/QentEngCommonLib.def \
  include/QentHandleResource.h include/QentString.h include/QentEngCommonLib.h examples/project/Plant.ini

say "imported DLLs (objdump -p):"
for binary in "$WIN"/bin/*.dll "$WIN"/bin/*.exe; do
  imports=$(i686-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
  printf '   %-24s %s\n' "$(basename "$binary")" "$imports"
  for dll in $imports; do
    lower=${dll,,}
    [[ " $SYSTEM_DLLS " == *" $lower "* ]] || [ -f "$WIN/bin/$dll" ] || fail "$(basename "$binary") imports $dll"
  done
done

say "sizes of the stripped DLLs:"
for dll in QentHandleResource.dll QentEngCommonLib.dll; do
  size=$(stat -c %s "$WIN/bin/$dll")
  printf '   %-24s %7d bytes (%d KiB)\n' "$dll" "$size" $((size / 1024))
  [ "$size" -lt $((512 * 1024)) ] || fail "$dll is not under 512 KiB"
done

for binary in "$WIN"/bin/*.dll "$WIN"/bin/*.exe; do
  check_debug_link "$binary" i686-w64-mingw32-objcopy i686-w64-mingw32-objdump
done
say "debug links: each binary names its .debug file, with that file's CRC"

for kind in dll.a lib; do
  out=$WORK/consumer-$kind
  mkdir -p "$out"
  i686-w64-mingw32-g++-posix -std=c++17 -I"$WIN/include" "$ROOT/tests/package/consumer/consumer.cpp" \
    "$WIN/lib/QentHandleResource.$kind" "$WIN/lib/QentEngCommonLib.$kind" -static -o "$out/consumer.exe" ||
    fail "a program does not link through the .$kind import libraries"
  cp "$WIN"/bin/*.dll "$out/"
  result=$("$WINE_RUN" "$out/consumer.exe" </dev/null | tr -d '\r') || fail "the program linked through .$kind failed"
  [ "$result" = "$EXPECTED_CONSUMER" ] || fail "the program linked through .$kind printed:
$result"
done
say "a program linked through the .dll.a and through the .lib import libraries runs"

version=$("$WINE_RUN" "$WIN/bin/qent.exe" --version </dev/null | tr -d '\r')
indent <<<"$version"
[ "$version" = "qent $VERSION
library $VERSION $(windows_path "$WIN/bin/QentHandleResource.dll")" ] || fail "qent.exe --version from the package"

"$WINE_RUN" reg add "HKLM\\$GENERAL_KEY" /v InstallPath /t REG_SZ /d "$(windows_path "$WORK/tool")\\" /f \
  </dev/null >/dev/null 2>&1 || fail "cannot write InstallPath into the Wine prefix"
run_windows() {  # QENT PROJECT
  "$WINE_RUN" "$1" run --ini "$(windows_path "$2/Plant.ini")" --nodes "$(windows_path "$2/nodes.txt")" \
    --project "$(windows_path "$2")" </dev/null | tr -d '\r'
}
transcript run_windows "$WIN32_BUILD/bin/qent.exe" "$ROOT/examples/project" >"$WORK/windows-build.txt"
transcript run_windows "$WIN/bin/qent.exe" "$WIN/examples/project" >"$WORK/windows-package.txt"
grep -q '^progress: ' "$WORK/windows-build.txt" || fail "the build's run made no progress message"
diff -u "$WORK/windows-build.txt" "$WORK/windows-package.txt" || fail "the package's qent.exe run differs from the build's"
say "qent.exe run over the sample project, the same from the package as from the build folder:"
sed 's/^/   /' "$WORK/windows-package.txt"

# ---- Linux ---------------------------------------------------------------------------------------

tgz=$NATIVE_BUILD/package/QentHandleResource-$VERSION-linux-x86_64.tar.gz
[ -f "$tgz" ] || fail "$tgz is missing"
LIN=$(unpack "$tgz")
say "$(basename "$tgz"), unpacked in $(dirname "$LIN"):"
list_and_expect "$LIN" README.md LICENSE bin/qent bin/qent.debug \
  lib/libQentHandleResource.so lib/libQentHandleResource.so."$VERSION".debug \
  lib/libQentEngCommonLib.so lib/libQentEngCommonLib.so."$VERSION".debug \
  lib/cmake/QentHandleResource/QentHandleResourceConfig.cmake \
  include/QentHandleResource.h include/QentString.h include/QentEngCommonLib.h examples/project/Plant.ini

for binary in "$LIN/bin/qent" "$LIN"/lib/*.so."$VERSION"; do check_debug_link "$binary" objcopy objdump; done
say "debug links: each binary names its .debug file, with that file's CRC"

{ cmake -S "$ROOT/tests/package/consumer" -B "$WORK/consumer-linux" -G Ninja -DCMAKE_PREFIX_PATH="$LIN" >/dev/null &&
  cmake --build "$WORK/consumer-linux" >/dev/null; } || fail "a program does not build against the CMake package"
result=$("$WORK/consumer-linux/consumer") || fail "the program built against the CMake package failed"
[ "$result" = "$EXPECTED_CONSUMER" ] || fail "the program built against the CMake package printed:
$result"
say "a program built with find_package(QentHandleResource) runs"

version=$("$LIN/bin/qent" --version)
indent <<<"$version"
[ "$version" = "qent $VERSION
library $VERSION $LIN/lib/libQentHandleResource.so.$VERSION" ] || fail "qent --version from the package"

printf '[%s]\nInstallPath=%s\\\n' "$GENERAL_KEY" "$WORK/tool" >"$WORK/machine.ini"
: >"$WORK/user.ini"
run_native() {  # QENT PROJECT
  QENT_MACHINE_SETTINGS=$WORK/machine.ini QENT_USER_SETTINGS=$WORK/user.ini QENT_ACP=1252 \
    "$1" run --ini "$2/Plant.ini" --nodes "$2/nodes.txt" --project "$2"
}
transcript run_native "$NATIVE_BUILD/bin/qent" "$ROOT/examples/project" >"$WORK/linux-build.txt"
transcript run_native "$LIN/bin/qent" "$LIN/examples/project" >"$WORK/linux-package.txt"
grep -q '^progress: ' "$WORK/linux-build.txt" || fail "the build's run made no progress message"
diff -u "$WORK/linux-build.txt" "$WORK/linux-package.txt" || fail "the package's qent run differs from the build's"
say "qent run over the sample project: the same from the package as from the build folder"

say "both packages pass"

#!/usr/bin/env bash
# Checks the two release packages as a user gets them: SHA256SUMS beside them lists each package
# and `sha256sum -c` accepts it; each package is unpacked into a new folder, and
#  - holds the files it promises, its user's guide, licence and notices, and no test program, no
#    developers' README and no .debug file;
#  - (Windows) its binaries import nothing but Windows' own DLLs and each other; the DLLs are
#    under 512 KiB and carry the library's fixed version, qent.exe the release's with its
#    manifest; a C++ and a C program link through either kind of import library and run;
#  - (Linux) a C++ program finds the libraries through the CMake package, a C program through
#    pkg-config; both link and run; the manual page reads without a warning;
#  - unpacked over it, the symbols archive puts each binary's .debug file beside it: the debug
#    link names it with its CRC, and objdump follows the link to the debug information;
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
# The packages' version, as CPack names them.
VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$NATIVE_BUILD/CPackConfig.cmake")
[ -n "$VERSION" ] || { echo "no package version in $NATIVE_BUILD/CPackConfig.cmake" >&2; exit 1; }
WORK=$ROOT/build/package-check
GENERAL_KEY='SOFTWARE\KARVELIN\Quorvant\General'
TARGET_KEY='Software\KARVELIN\NIMBRAX\QentTargetSelect\Ext'
# The version that the DLLs' version resources keep, whatever the release's.
LIBRARY_VERSION=1.0.0.1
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

# check_checksums FOLDER: SHA256SUMS lists every package in FOLDER, and sha256sum accepts them all
check_checksums() {
  local package
  [ -f "$1/SHA256SUMS" ] || fail "there is no SHA256SUMS beside the packages in $1"
  for package in "$1"/*.zip "$1"/*.tar.gz "$1"/*.deb; do
    [ -f "$package" ] || continue
    [[ $'\n'$(<"$1/SHA256SUMS")$'\n' == *"  ${package##*/}"$'\n'* ]] || fail "SHA256SUMS does not list ${package##*/}"
  done
  (cd "$1" && sha256sum -c SHA256SUMS | sed 's/^/   /') || fail "a package in $1 does not match SHA256SUMS"
}

# list_and_expect FOLDER FILE...: shows the package's files; fails on a missing one, a test
# program, a .debug file or the developers' README
list_and_expect() {
  local folder=$1 file
  shift
  (cd "$folder" && find . -type f -printf '%P  %s\n' -o -type l -printf '%P -> %l\n' | sort | sed 's/^/   /')
  for file in "$@"; do [ -e "$folder/$file" ] || fail "the package lacks $file"; done
  [ -z "$(find "$folder" -iname 'QentBvkDdeC*' -o -iname '*test*')" ] || fail "the package holds a test program"
  [ -z "$(find "$folder" -name '*.debug')" ] || fail "the package holds .debug files: they belong in the symbols archive"
  [ ! -e "$folder/README.md" ] || fail "the package holds the developers' README"
}

# unpack_symbols ARCHIVE FOLDER: the symbols archive, unpacked where its package was; lists what it added
unpack_symbols() {
  local into
  into=$(dirname "$2")
  [ -f "$1" ] || fail "$1 is missing"
  case $1 in
    *.zip) unzip -q "$1" -d "$into" ;;
    *.tar.gz) tar -xzf "$1" -C "$into" ;;
  esac
  say "$(basename "$1"), unpacked over it:"
  (cd "$2" && find . -name '*.debug' -printf '%P  %s\n' | sort | sed 's/^/   /')
}

# check_notices FILE LIBRARY...: the notices name each library and hold the GCC runtime's exception
check_notices() {
  local notices library
  notices=$(<"$1")
  shift
  for library in "$@"; do
    [[ $notices == *"$library"* ]] || fail "$1 does not name $library"
  done
  [[ $notices == *"GCC RUNTIME LIBRARY EXCEPTION"* ]] || fail "$1 lacks the GCC Runtime Library Exception"
}

# check_guide FILE TEXT...: the user's guide holds each text
check_guide() {
  local guide text
  guide=$(<"$1")
  shift
  for text in "$@"; do
    [[ $guide == *"$text"* ]] || fail "the user's guide does not give: $text"
  done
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
  # The whole output first: grep -q would stop reading early and end objdump with SIGPIPE.
  local headers units
  headers=$("$3" -h "$binary")
  [[ $headers != *.debug_info* ]] || fail "$binary still holds debug information"
  headers=$("$3" -h "$binary.debug")
  [[ $headers == *.debug_info* ]] || fail "$binary.debug holds no debug information"
  units=$("$3" --dwarf=follow-links --dwarf=info "$binary" 2>/dev/null | grep -c DW_TAG_compile_unit || true)
  [ "$units" -gt 0 ] || fail "objdump does not reach the debug information of $binary through its debug link"
}

# The consumer's output: each export answered as documented.
EXPECTED_CONSUMER='project-path 0 D:\Line1
hook-argument n.txt
set-defaults -1
online-mode 0x90001
hook error messages 1'
# The C program's: the three C calls.
EXPECTED_C_CONSUMER='set-defaults -1
online-mode 0x90001
hook error messages 1'

# without_elapsed_time: the messages with the summary's elapsed time, which the clock decides,
# left out.
without_elapsed_time() {
  sed -E 's/^(summary: .*), [0-9]+[.][0-9]+ s$/\1, (elapsed time)/'
}

# transcript RUNNER QENT PROJECT: one run over a fresh copy of PROJECT, always at the same path:
# the messages (but the time the run took), the exit status and the checksum of every file of the
# project afterwards.
transcript() {
  local runner=$1 qent=$2 copy=$WORK/run/project status=0
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp -R "$3" "$copy"
  "$runner" "$qent" "$copy" >"$WORK/run/messages.txt" || status=$?
  without_elapsed_time <"$WORK/run/messages.txt"
  echo "exit status $status"
  (cd "$copy" && find . -type f | sort | xargs sha256sum)
}

# ---- Windows -------------------------------------------------------------------------------------

say "checksums of the Windows packages (SHA256SUMS):"
check_checksums "$WIN32_BUILD/package"
zip=$WIN32_BUILD/package/QentHandleResource-$VERSION-win32.zip
[ -f "$zip" ] || fail "$zip is missing"
WIN=$(unpack "$zip")
say "$(basename "$zip"), unpacked in $(dirname "$WIN"):"
list_and_expect "$WIN" README.txt LICENSE THIRD-PARTY-NOTICES.txt bin/qent.exe \
  bin/QentHandleResource.dll bin/QentEngCommonLib.dll \
  lib/QentHandleResource.dll.a lib/QentHandleResource.lib lib/QentHandleResource.def \
  lib/QentEngCommonLib.dll.a lib/QentEngCommonLib.lib lib/QentEngCommonLib.def \
  include/QentHandleResource.h include/QentString.h include/QentEngCommonLib.h examples/project/Plant.ini
check_notices "$WIN/THIRD-PARTY-NOTICES.txt" CLI11 nlohmann-json libstdc++ libgcc winpthreads
check_guide "$WIN/README.txt" "reg query \"HKLM\\$GENERAL_KEY\" /v InstallPath /reg:32" \
  "reg add \"HKLM\\$GENERAL_KEY\" /v IgnoreCheckTaskScan /t REG_SZ /d 1 /f /reg:32" \
  "reg query \"HKLM\\$GENERAL_KEY\" /v IgnoreCheckTaskScan /reg:32" \
  "reg add \"HKCU\\$TARGET_KEY\" /v Sim /t REG_SZ /d TRUE /f /reg:32" "reg query \"HKCU\\$TARGET_KEY\" /v Sim /reg:32" \
  "certutil -hashfile QentHandleResource-$VERSION-win32.zip SHA256" 'sha256sum -c' 'QentBvkDdeC.exe' \
  '%ProgramData%\KARVELIN\Quorvant\Log\EngSystem.log' "QentHandleResource-$VERSION-win32-symbols.zip"
say "the notices name each library; the guide gives the registry lines, the checksum and the symbols"

say "version resources:"
for binary in "$WIN"/bin/*.dll "$WIN"/bin/*.exe; do
  resources=$(i686-w64-mingw32-windres -i "$binary" -O rc) || fail "windres cannot read the resources of $binary"
  file_version=$(sed -n 's/^ *FILEVERSION //p' <<<"$resources" | tr -d ' ' | tr , .)
  printf '   %-24s %s\n' "$(basename "$binary")" "$file_version"
  case $binary in
    *.dll) [ "$file_version" = "$LIBRARY_VERSION" ] || fail "$(basename "$binary") has the version $file_version" ;;
    *.exe)
      [ "$file_version" = "$VERSION" ] || fail "qent.exe has the version $file_version, the release is $VERSION"
      [[ $resources == *'"ProductVersion", "'$VERSION'"'* ]] || fail "qent.exe's product version is not $VERSION"
      for manifest in 'level=""asInvoker""' '<supportedOS Id=' '<longPathAware' '>false</longPathAware>'; do
        [[ $resources == *"$manifest"* ]] || fail "qent.exe's manifest lacks $manifest"
      done ;;
  esac
done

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

unpack_symbols "$WIN32_BUILD/package/QentHandleResource-$VERSION-win32-symbols.zip" "$WIN"
for binary in "$WIN"/bin/*.dll "$WIN"/bin/*.exe; do
  check_debug_link "$binary" i686-w64-mingw32-objcopy i686-w64-mingw32-objdump
done
say "debug links: each binary names its .debug file, with that file's CRC, and objdump follows it"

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

# The same for C: the header as C99, the hook library alone.
for kind in dll.a lib; do
  out=$WORK/c-consumer-$kind
  mkdir -p "$out"
  i686-w64-mingw32-gcc-posix -std=c99 -pedantic -Wall -Wextra -Werror -I"$WIN/include" \
    "$ROOT/tests/package/consumer/consumer.c" "$WIN/lib/QentHandleResource.$kind" -o "$out/consumer.exe" ||
    fail "a C program does not build against the zip through the .$kind import library"
  cp "$WIN"/bin/*.dll "$out/"
  result=$("$WINE_RUN" "$out/consumer.exe" </dev/null | tr -d '\r') || fail "the C program linked through .$kind failed"
  [ "$result" = "$EXPECTED_C_CONSUMER" ] || fail "the C program linked through .$kind printed:
$result"
done
say "a C program (C99) linked through either import library runs"

version=$("$WINE_RUN" "$WIN/bin/qent.exe" --version </dev/null | tr -d '\r')
indent <<<"$version"
[ "$version" = "qent $VERSION
library $LIBRARY_VERSION $(windows_path "$WIN/bin/QentHandleResource.dll")" ] || fail "qent.exe --version from the package"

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

say "checksums of the Linux packages (SHA256SUMS):"
check_checksums "$NATIVE_BUILD/package"
tgz=$NATIVE_BUILD/package/QentHandleResource-$VERSION-linux-x86_64.tar.gz
[ -f "$tgz" ] || fail "$tgz is missing"
LIN=$(unpack "$tgz")
say "$(basename "$tgz"), unpacked in $(dirname "$LIN"):"
list_and_expect "$LIN" INSTALL.md LICENSE THIRD-PARTY-NOTICES.txt bin/qent \
  lib/libQentHandleResource.so lib/libQentEngCommonLib.so lib/pkgconfig/QentHandleResource.pc \
  lib/cmake/QentHandleResource/QentHandleResourceConfig.cmake share/man/man1/qent.1.gz \
  include/QentHandleResource.h include/QentString.h include/QentEngCommonLib.h examples/project/Plant.ini
check_notices "$LIN/THIRD-PARTY-NOTICES.txt" CLI11 nlohmann-json libstdc++ libgcc
check_guide "$LIN/INSTALL.md" 'sha256sum -c' '/etc/qent/machine.ini' "[$GENERAL_KEY]" 'InstallPath=' \
  'IgnoreCheckTaskScan=' "[$TARGET_KEY]" 'Sim=TRUE' "\${XDG_CONFIG_HOME:-\$HOME/.config}/qent/user.ini" 'QentBvkDdeC.exe' \
  "\${XDG_STATE_HOME:-\$HOME/.local/state}/qent/EngSystem.log" "apt-get install ./qent_${VERSION}_amd64.deb" \
  'apt-get purge qent' "QentHandleResource-$VERSION-linux-x86_64-symbols.tar.gz"
warnings=$(gzip -dc "$LIN/share/man/man1/qent.1.gz" | groff -man -ww -z 2>&1) || fail "groff cannot read qent.1"
[ -z "$warnings" ] || fail "qent.1 has faults: $warnings"
# The page is made from the packed qent's help: it names each call and each option of a run.
page=$(gzip -dc "$LIN/share/man/man1/qent.1.gz" | MANWIDTH=200 man -P cat -l - 2>/dev/null) || fail "man cannot show qent.1"
for word in run set-defaults project-path online-mode doctor \
  $("$LIN/bin/qent" run --help | grep -oE '^ +(-[a-z],)?--[a-z][a-z-]*' | grep -oE -- '--[a-z][a-z-]*'); do
  grep -qF -- "$word" <<<"$page" || fail "qent.1 does not name $word"
done
say "the notices name each library; the guide names the stores, the checksum and the symbols; qent.1 reads cleanly and names each call and option"

unpack_symbols "$NATIVE_BUILD/package/QentHandleResource-$VERSION-linux-x86_64-symbols.tar.gz" "$LIN"
for binary in "$LIN/bin/qent" "$LIN"/lib/*.so."$VERSION"; do check_debug_link "$binary" objcopy objdump; done
say "debug links: each binary names its .debug file, with that file's CRC, and objdump follows it"

{ cmake -S "$ROOT/tests/package/consumer" -B "$WORK/consumer-linux" -G Ninja -DCMAKE_PREFIX_PATH="$LIN" >/dev/null &&
  cmake --build "$WORK/consumer-linux" >/dev/null; } || fail "a program does not build against the CMake package"
result=$("$WORK/consumer-linux/consumer") || fail "the program built against the CMake package failed"
[ "$result" = "$EXPECTED_CONSUMER" ] || fail "the program built against the CMake package printed:
$result"
say "a program built with find_package(QentHandleResource) runs"

# A C program built with pkg-config alone. The unpacked folder's path holds a blank, which
# pkg-config escapes with a backslash: eval reads the flags back as the shell would.
flags=()
eval "flags=($(PKG_CONFIG_PATH=$LIN/lib/pkgconfig pkg-config --cflags --libs QentHandleResource))" ||
  fail "pkg-config does not find QentHandleResource.pc"
[[ ${flags[*]} == *"$LIN/lib/pkgconfig/../../include"* ]] || fail "the .pc file does not name the unpacked folder: ${flags[*]}"
cc -std=c99 -pedantic -Wall -Wextra -Werror "$ROOT/tests/package/consumer/consumer.c" "${flags[@]}" \
  -o "$WORK/c-consumer-linux" || fail "a C program does not build with pkg-config --cflags --libs"
result=$(LD_LIBRARY_PATH=$LIN/lib "$WORK/c-consumer-linux") || fail "the C program built with pkg-config failed"
[ "$result" = "$EXPECTED_C_CONSUMER" ] || fail "the C program built with pkg-config printed:
$result"
say "a C program (C99) built with pkg-config --cflags --libs runs"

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

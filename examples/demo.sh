#!/usr/bin/env bash
# Runs the hook over the sample project, in English and in Japanese, on the Linux build and on the
# Windows build under Wine, and shows the messages and the files that each run changed.
#
#   examples/demo.sh [REPO_ROOT]
#
# Needs build/native and build/win32 built (./dev demo builds them). Every run works on a fresh
# copy of examples/project in a temporary folder; the settings store that names the tool folder is
# a store file on Linux and the registry of a Wine prefix of the demo's own on Windows.
set -euo pipefail

ROOT=$(cd "${1:-$(dirname "$0")/..}" && pwd)
EXAMPLES=$ROOT/examples
# QENT_DEMO_NATIVE_BUILD and QENT_DEMO_WIN32_BUILD may name other build folders.
NATIVE_BUILD=${QENT_DEMO_NATIVE_BUILD:-$ROOT/build/native}
WIN32_BUILD=${QENT_DEMO_WIN32_BUILD:-$ROOT/build/win32}
NATIVE_QENT=$NATIVE_BUILD/bin/qent
WINDOWS_QENT=$WIN32_BUILD/bin/qent.exe
WINE_RUN=$WIN32_BUILD/wine-run
GENERAL_KEY='SOFTWARE\KARVELIN\Quorvant\General'

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qent-demo.XXXXXX")
DEMO_PREFIX=$WORK/prefix
cleanup() {
  if [ -d "$DEMO_PREFIX" ]; then WINEPREFIX=$DEMO_PREFIX wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

say() { printf '\n== %s\n' "$*"; }
die() { printf 'demo: %s\n' "$*" >&2; exit 1; }

[ -x "$NATIVE_QENT" ] || die "$NATIVE_QENT is missing: build the native preset first"

# The tool folder of the engineering tool, holding Bvk/RevNo.txt, is shared by every run.
cp -R "$EXAMPLES/tool" "$WORK/tool"

# A Windows path of a Linux one, as Wine's drive Z: shows it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# show_changes PRISTINE RUN: what the run added to or changed in its copy of the project.
show_changes() {
  local pristine=$1 run=$2 file
  echo "-- files the run changed or added:"
  (cd "$run" && find . -type f | sort) | while read -r file; do
    file=${file#./}
    if [ ! -f "$pristine/$file" ]; then
      echo "   added    $file"
    elif ! cmp -s "$pristine/$file" "$run/$file"; then
      echo "   changed  $file"
    fi
  done
  for file in "$run"/C/*/R/*/*.SET; do
    cmp -s "$pristine/${file#"$run"/}" "$file" && continue
    echo "-- ${file#"$run"/} now reads:"
    tr -d '\r' <"$file" | sed 's/^/   | /'
  done
}

# fresh_copy NAME: a new copy of the sample project under the work folder; prints its path.
fresh_copy() {
  local copy=$WORK/$1
  rm -rf "$copy"
  cp -R "$EXAMPLES/project" "$copy"
  printf '%s' "$copy"
}

# ---- Linux ---------------------------------------------------------------------------------------

# The machine store names the tool folder; InstallPath must end with a backslash, because the run
# appends Bvk\RevNo.txt to it directly. The user store stays empty: no simulation target.
printf '[%s]\nInstallPath=%s\\\n' "$GENERAL_KEY" "$WORK/tool" >"$WORK/machine.ini"
: >"$WORK/user.ini"

run_native() {  # run_native LANGUAGE_ID CODE_PAGE TITLE
  local copy
  copy=$(fresh_copy "native-$1")
  say "Linux build, $3 (language $1, code page $2)"
  local status=0
  QENT_MACHINE_SETTINGS=$WORK/machine.ini QENT_USER_SETTINGS=$WORK/user.ini QENT_ACP=$2 \
    "$NATIVE_QENT" run --lang "$1" --ini "$copy/Plant.ini" --nodes "$copy/nodes.txt" --project "$copy" || status=$?
  echo "-- qent exit status: $status"
  show_changes "$EXAMPLES/project" "$copy"
}

run_native 0x0409 1252 "English"
run_native 0x0411 932 "Japanese"

# ---- Windows under Wine --------------------------------------------------------------------------

[ -f "$WINDOWS_QENT" ] && [ -x "$WINE_RUN" ] || die "$WINDOWS_QENT is missing: build the win32 preset first"

say "Windows build: making the demo's Wine prefix"
export QENT_WINEPREFIX=$DEMO_PREFIX
# Wine's server keeps the output of the program that started it; start it here, detached, so that
# the runs below can be read through pipes.
"$WINE_RUN" wineboot -i </dev/null >/dev/null 2>&1 || true
WINEPREFIX=$DEMO_PREFIX wineserver -p 300 </dev/null >/dev/null 2>&1 || true
"$WINE_RUN" cmd /c exit </dev/null >/dev/null 2>&1 || die "Wine cannot run programs"
"$WINE_RUN" reg add "HKLM\\$GENERAL_KEY" /v InstallPath /t REG_SZ /d "$(windows_path "$WORK/tool")\\" /f \
  </dev/null >/dev/null 2>&1 || die "cannot write InstallPath into the demo's registry"
echo "InstallPath = $(windows_path "$WORK/tool")\\"

run_windows() {  # run_windows LANGUAGE_ID LOCALE TITLE
  local copy
  copy=$(fresh_copy "win32-$1")
  say "Windows build under Wine, $3 (language $1, LC_ALL=$2)"
  local status=0
  LC_ALL=$2 "$WINE_RUN" "$WINDOWS_QENT" run --lang "$1" --ini "$(windows_path "$copy/Plant.ini")" \
    --nodes "$(windows_path "$copy/nodes.txt")" --project "$(windows_path "$copy")" </dev/null | tr -d '\r' ||
    status=${PIPESTATUS[0]}
  echo "-- qent exit status: $status"
  show_changes "$EXAMPLES/project" "$copy"
}

run_windows 0x0409 en_US.UTF-8 "English"
run_windows 0x0411 ja_JP.UTF-8 "Japanese"

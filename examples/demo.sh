#!/usr/bin/env bash
# Runs the hook over the sample project on the Linux build and on the Windows build under Wine:
# a check with its diff first, then the run in English and in Japanese, and the SARIF report, and
# shows the messages, the exit codes and the files that each run changed.
#
#   examples/demo.sh [REPO_ROOT]
#
# Needs build/native and build/win32 built (./dev demo builds them). Everything happens in a fresh
# temporary folder: the sample project is copied there first, and every run works on a copy of
# that copy. The settings store that names the tool folder is a store file on Linux and the
# registry of a Wine prefix of the demo's own on Windows.
set -euo pipefail

ROOT=$(cd "${1:-$(dirname "$0")/..}" && pwd)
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

# The sample project and the tool folder (holding Bvk/RevNo.txt), copied before anything runs.
cp -R "$ROOT/examples/project" "$WORK/example"
cp -R "$ROOT/examples/tool" "$WORK/tool"
cd "$WORK"

cat <<'TEXT'
The sample project: configuration Plant; Plant.ini lists the processor types QZR_B and QZR_A.
  Press  (QZR_B)  Press.SET is not at the six defaults        -> progress: its settings are forced
    Fast  T#15ms  a multiple of QZR_B's 5 ms                   -> nothing
    Slow  T#1s    read as 1 (the number only, no unit)        -> error: the interval
  Oven   (QZR_A)  Oven.SET is at its defaults, no IO_TARGET   -> error: no target setting
    Heat  T#25ms  every type but QZR_B has the unit 10 ms     -> error: the interval
  Logger (QZR_X)  not in PROCTYPES: not forced, not checked   -> nothing
    Log   T#100ms                                              -> nothing
    Spare         named in the node list, no Spare.set        -> error: FileOpenError
Every resource gets a copy of the tool's revision file as RevNo_QV.txt.
TEXT

# show_changes RUN: what the run added to or changed in its copy of the project.
show_changes() {
  local run=$1 file changes=""
  while read -r file; do
    file=${file#./}
    if [ ! -f "example/$file" ]; then
      changes+="   added    $file"$'\n'
    elif ! cmp -s "example/$file" "$run/$file"; then
      changes+="   changed  $file"$'\n'
    fi
  done < <(cd "$run" && find . -type f | sort)
  echo "-- files the run changed or added in $run:"
  printf '%s' "${changes:-   none}"
  [ -z "$changes" ] && echo
  return 0
}

# fresh_copy NAME: a new copy of the sample project in the work folder, named NAME.
fresh_copy() {
  rm -rf "$1"
  cp -R example "$1"
}

# run_qent PROGRAM... -- [NAME=VALUE...] ARGUMENTS: shows the command with the environment it is
# given, runs it, and shows its exit status.
run_qent() {
  local program=() settings=()
  while [ "$1" != "--" ]; do program+=("$1"); shift; done
  shift
  while [[ ${1:-} =~ ^[A-Z_]+= ]]; do settings+=("$1"); shift; done
  printf '\n$ %sqent %s\n' "${settings[*]:+${settings[*]} }" "$*"
  local status=0
  env "${settings[@]}" "${program[@]}" "$@" </dev/null | tr -d '\r' || status=${PIPESTATUS[0]}
  echo "-- exit status $status"
}

# ---- Linux ---------------------------------------------------------------------------------------

# The machine store names the tool folder; InstallPath must end with a backslash, because the run
# appends Bvk\RevNo.txt to it directly. The user store stays empty: no simulation target.
printf '[%s]\nInstallPath=%s\\\n' "$GENERAL_KEY" "$WORK/tool" >"$WORK/machine.ini"
: >"$WORK/user.ini"
export QENT_MACHINE_SETTINGS=$WORK/machine.ini QENT_USER_SETTINGS=$WORK/user.ini QENT_SYSLOG=$WORK/EngSystem.log

native() { run_qent "$NATIVE_QENT" -- "$@"; }
inputs() { echo --ini "$1/Plant.ini" --nodes "$1/nodes.txt" --project "$1"; }

say "Linux build: what a run would use"
native doctor

say "Linux build: a check first, a dry run that writes nothing, with the diff of each file the run would change"
fresh_copy check
# shellcheck disable=SC2046
native run --check --diff $(inputs check)
show_changes check

say "Linux build, English (language 0x0409, code page 1252)"
fresh_copy english
# shellcheck disable=SC2046
native QENT_ACP=1252 run --lang 0x0409 $(inputs english)
show_changes english
echo "-- english/C/Plant/R/Press/Press.SET now reads:"
tr -d '\r' <english/C/Plant/R/Press/Press.SET | sed 's/^/   | /'

say "Linux build, Japanese (language 0x0411) under code page 1252: qent reads the messages' code page 932 text as such"
fresh_copy japanese
# shellcheck disable=SC2046
native QENT_ACP=1252 run --lang 0x0411 $(inputs japanese)

say "Linux build, the report as SARIF 2.1.0, for code-scanning tools (--format junit gives JUnit XML)"
fresh_copy sarif
# shellcheck disable=SC2046
native run --format sarif $(inputs sarif)

# ---- Windows under Wine --------------------------------------------------------------------------

if [ ! -f "$WINDOWS_QENT" ] || [ ! -x "$WINE_RUN" ]; then die "$WINDOWS_QENT is missing: build the win32 preset first"; fi

# A Windows path of a Linux one, as Wine's drive Z: shows it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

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

windows() { run_qent "$WINE_RUN" "$WINDOWS_QENT" -- "$@"; }

say "Windows build under Wine, English (language 0x0409, LC_ALL=en_US.UTF-8: code page 1252)"
fresh_copy windows-english
# shellcheck disable=SC2046
windows LC_ALL=en_US.UTF-8 run --lang 0x0409 $(inputs windows-english)
show_changes windows-english

say "Windows build under Wine, Japanese (language 0x0411, LC_ALL=ja_JP.UTF-8: code page 932)"
fresh_copy windows-japanese
# shellcheck disable=SC2046
windows LC_ALL=ja_JP.UTF-8 run --lang 0x0411 $(inputs windows-japanese)
show_changes windows-japanese

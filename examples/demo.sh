#!/usr/bin/env bash
# Runs the hook over the sample project on the Linux build and on the Windows build under Wine:
# a check with its diff first, then the run in English and in Japanese with its reports (text,
# JSON, SARIF, JUnit), and keeps every report and diff as a file in one folder. It prints one line
# for each step and ends with an account: what it ran, the findings, where the reports are.
#
#   examples/demo.sh [REPO_ROOT]
#
# Needs build/native and build/win32 built (./dev demo builds the release builds and names them).
# Every run works on a fresh copy of the sample project in a temporary folder, removed at the end;
# the reports go to build/demo (QENT_DEMO_REPORTS may name another folder), replaced on every run.
# The settings store that names the tool folder is a store file on Linux and the registry of a Wine
# prefix of the demo's own on Windows.
set -euo pipefail

ROOT=$(cd "${1:-$(dirname "$0")/..}" && pwd)
# QENT_DEMO_NATIVE_BUILD and QENT_DEMO_WIN32_BUILD may name other build folders.
NATIVE_BUILD=${QENT_DEMO_NATIVE_BUILD:-$ROOT/build/native}
WIN32_BUILD=${QENT_DEMO_WIN32_BUILD:-$ROOT/build/win32}
NATIVE_QENT=$NATIVE_BUILD/bin/qent
WINDOWS_QENT=$WIN32_BUILD/bin/qent.exe
WINE_RUN=$WIN32_BUILD/wine-run
GENERAL_KEY='SOFTWARE\KARVELIN\Quorvant\General'

REPORTS=${QENT_DEMO_REPORTS:-$ROOT/build/demo}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qent-demo.XXXXXX")
DEMO_PREFIX=$WORK/prefix
cleanup() {
  if [ -d "$DEMO_PREFIX" ]; then WINEPREFIX=$DEMO_PREFIX wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

say() { printf '\n== %s\n' "$*"; }
die() { printf 'demo: %s\n' "$*" >&2; exit 1; }
# A path as the reader knows it: from the top of the clone where it lies inside.
shown() { printf '%s' "${1#"$ROOT"/}"; }

[ -x "$NATIVE_QENT" ] || die "$NATIVE_QENT is missing: build the native preset first"

# The reports of the last demo give way to this one's; nothing else in the folder is touched.
mkdir -p "$REPORTS"
REPORTS=$(cd "$REPORTS" && pwd)
(cd "$REPORTS" && rm -f linux-doctor.txt linux-check.txt linux-check.patch linux-english.txt linux-japanese.txt \
  qent.json qent.sarif qent.xml windows-english.txt windows-japanese.txt)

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

# changes RUN: what the run added to or changed in its copy of the project, on one line.
changes() {
  local run=$1 file changed=() added=()
  while read -r file; do
    file=${file#./}
    if [ ! -f "example/$file" ]; then
      added+=("$file")
    elif ! cmp -s "example/$file" "$run/$file"; then
      changed+=("$file")
    fi
  done < <(cd "$run" && find . -type f | sort)
  if [ ${#changed[@]} -eq 0 ] && [ ${#added[@]} -eq 0 ]; then
    echo "   files: none changed, none added"
  else
    echo "   files: changed ${changed[*]:-none}; added ${added[*]:-none}"
  fi
}

# fresh_copy NAME: a new copy of the sample project in the work folder, named NAME.
fresh_copy() {
  rm -rf "$1"
  cp -R example "$1"
}

# run_qent REPORT PROGRAM... -- [NAME=VALUE...] ARGUMENTS: shows the command with the environment it
# is given, runs it with its standard output and standard error (CRs dropped) in the file REPORT of
# the reports folder, and shows its exit status and the text report's summary.
run_qent() {
  local report=$REPORTS/$1 program=() settings=()
  shift
  while [ "$1" != "--" ]; do program+=("$1"); shift; done
  shift
  while [[ ${1:-} =~ ^[A-Z_]+= ]]; do settings+=("$1"); shift; done
  local arguments="$*"
  printf '$ %sqent %s\n' "${settings[*]:+${settings[*]} }" "${arguments//"$REPORTS"/$(shown "$REPORTS")}"
  local status=0
  env "${settings[@]}" "${program[@]}" "$@" </dev/null 2>&1 | tr -d '\r' >"$report" || status=${PIPESTATUS[0]}
  local summary
  summary=$(grep -m1 '^summary: ' "$report") || summary=
  printf '   exit %s%s; the output in %s\n' "$status" "${summary:+, $summary}" "$(shown "$report")"
}

# ---- Linux ---------------------------------------------------------------------------------------

# The machine store names the tool folder; InstallPath must end with a backslash, because the run
# appends Bvk\RevNo.txt to it directly. The user store stays empty: no simulation target.
printf '[%s]\nInstallPath=%s\\\n' "$GENERAL_KEY" "$WORK/tool" >"$WORK/machine.ini"
: >"$WORK/user.ini"
export QENT_MACHINE_SETTINGS=$WORK/machine.ini QENT_USER_SETTINGS=$WORK/user.ini QENT_SYSLOG=$WORK/EngSystem.log

native() { run_qent "$1" "$NATIVE_QENT" -- "${@:2}"; }
inputs() { echo --ini "$1/Plant.ini" --nodes "$1/nodes.txt" --project "$1"; }

say "Linux build ($(shown "$NATIVE_BUILD")): what a run would use"
native linux-doctor.txt doctor

say "Linux build: a check, a dry run that writes nothing, with the diff of each file the run would change"
fresh_copy check
# shellcheck disable=SC2046
native linux-check.txt run --check --diff="$REPORTS/linux-check.patch" $(inputs check)
changes check

say "Linux build, English (language 0x0409, code page 1252), with its reports as JSON, SARIF 2.1.0 and JUnit XML"
fresh_copy english
# shellcheck disable=SC2046
native linux-english.txt QENT_ACP=1252 run --lang 0x0409 --format text --format json="$REPORTS/qent.json" \
  --format sarif="$REPORTS/qent.sarif" --format junit="$REPORTS/qent.xml" $(inputs english)
changes english

say "Linux build, Japanese (language 0x0411) under code page 1252: qent reads the messages' code page 932 text as such"
fresh_copy japanese
# shellcheck disable=SC2046
native linux-japanese.txt QENT_ACP=1252 run --lang 0x0411 $(inputs japanese)

# ---- Windows under Wine --------------------------------------------------------------------------

if [ ! -f "$WINDOWS_QENT" ] || [ ! -x "$WINE_RUN" ]; then die "$WINDOWS_QENT is missing: build the win32 preset first"; fi

# A Windows path of a Linux one, as Wine's drive Z: shows it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

say "Windows build ($(shown "$WIN32_BUILD")): making the demo's Wine prefix"
export QENT_WINEPREFIX=$DEMO_PREFIX
# Wine's server keeps the output of the program that started it; start it here, detached, so that
# the runs below can be read through pipes.
"$WINE_RUN" wineboot -i </dev/null >/dev/null 2>&1 || true
WINEPREFIX=$DEMO_PREFIX wineserver -p 300 </dev/null >/dev/null 2>&1 || true
"$WINE_RUN" cmd /c exit </dev/null >/dev/null 2>&1 || die "Wine cannot run programs"
"$WINE_RUN" reg add "HKLM\\$GENERAL_KEY" /v InstallPath /t REG_SZ /d "$(windows_path "$WORK/tool")\\" /f \
  </dev/null >/dev/null 2>&1 || die "cannot write InstallPath into the demo's registry"
echo "InstallPath = $(windows_path "$WORK/tool")\\"

windows() { run_qent "$1" "$WINE_RUN" "$WINDOWS_QENT" -- "${@:2}"; }

say "Windows build under Wine, English (language 0x0409, LC_ALL=en_US.UTF-8: code page 1252)"
fresh_copy windows-english
# shellcheck disable=SC2046
windows windows-english.txt LC_ALL=en_US.UTF-8 run --lang 0x0409 $(inputs windows-english)
changes windows-english

say "Windows build under Wine, Japanese (language 0x0411, LC_ALL=ja_JP.UTF-8: code page 932)"
fresh_copy windows-japanese
# shellcheck disable=SC2046
windows windows-japanese.txt LC_ALL=ja_JP.UTF-8 run --lang 0x0411 $(inputs windows-japanese)
changes windows-japanese

# ---- The account ---------------------------------------------------------------------------------

say "The builds that ran"
# libraries FOLDER SUFFIX: the names of the libraries in a build's bin folder.
libraries() {
  local file names=()
  for file in "$1"/*"$2"; do names+=("${file##*/}"); done
  printf '%s' "${names[*]}"
}
printf '   Linux:   %s (%s)\n' "$(shown "$NATIVE_QENT")" "$(libraries "$NATIVE_BUILD/bin" .so)"
printf '   Windows: %s (%s), under Wine\n' "$(shown "$WINDOWS_QENT")" "$(libraries "$WIN32_BUILD/bin" .dll)"
say "The findings of the Linux run in English (the other runs' are the same, in their reports)"
grep -v '^summary: ' "$REPORTS/linux-english.txt" | sed 's/^/   /'
say "The reports, in $(shown "$REPORTS")/"
cat <<TEXT
   linux-doctor.txt     what a run would use (qent doctor)
   linux-check.txt      the check's findings, and the files it would change
   linux-check.patch    their diff: git apply in a copy of the project makes what the run makes
   linux-english.txt    the run's text report; its other reports: qent.json, qent.sarif, qent.xml
   linux-japanese.txt   the same run in Japanese
   windows-*.txt        the Windows build's runs under Wine, in English and in Japanese
TEXT

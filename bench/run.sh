#!/usr/bin/env bash
# Measures hook runs against the file-system floors (a first run, which rewrites every selected
# settings file, and a later one, which finds them at their defaults), growth, the settings rewrite
# against writing the same bytes to a new file, instruction counts and peak memory on the native
# build and on the Windows build under Wine, side by side in one run, plus the micro-benchmarks of
# the readers, and prints one table on standard output (progress goes to standard error).
#
#   bench/run.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR        (./dev bench builds both and calls this)
#
# QENT_BENCH_DATA names the folder for the generated projects (default build/bench-data);
# QENT_BENCH_RUNS=quick takes fewer runs, to try the harness out; QENT_BENCH_SIZES names the
# projects to time (default "small medium large"; the instructions need medium, the growth and the
# large run's memory large, the node-list memory small).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: bench/run.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR" >&2; exit 2; }
NATIVE=$(realpath "$1")
WIN=$(realpath "$2")
DATA=$(realpath -m "${QENT_BENCH_DATA:-$ROOT/build/bench-data}")
QUICK=$([ "${QENT_BENCH_RUNS:-}" = quick ] && echo 1 || echo 0)
read -r -a SIZES <<<"${QENT_BENCH_SIZES:-small medium large}"
for size in "${SIZES[@]}"; do
    case $size in small | medium | large) ;; *) echo "bench: unknown size $size" >&2; exit 2 ;; esac
done
timed() { [[ " ${SIZES[*]} " == *" $1 "* ]]; }
mkdir -p "$DATA"
RESULTS=$DATA/results
rm -rf "$RESULTS"
mkdir -p "$RESULTS"

log() { printf '%s\n' "$*" >&2; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# The hook is timed as users start it, through `qent run`; QENT_BENCH_HOOK=driver times the bench
# driver that calls the export directly instead.
if [ "${QENT_BENCH_HOOK:-qent}" = driver ]; then
    HOOK_NATIVE=$NATIVE/bin/qent_bench_hook HOOK_WIN=$WIN/bin/qent_bench_hook.exe HOOK_VERB=
else
    HOOK_NATIVE=$NATIVE/bin/qent HOOK_WIN=$WIN/bin/qent.exe HOOK_VERB=run
fi
for f in "$NATIVE/bin/qent_bench_make_project" "$NATIVE/bin/qent_bench_floor" "$NATIVE/bin/qent_micro_benchmarks" \
         "$NATIVE/bin/qent_bench_set_defaults" "$WIN/bin/qent_bench_floor.exe" "$WIN/bin/qent_bench_set_defaults.exe" \
         "$WIN/wine-run" "$HOOK_NATIVE" "$HOOK_WIN"; do
    [ -e "$f" ] || die "$f is missing: build the bench presets first"
done
command -v hyperfine >/dev/null || die "hyperfine is missing"
command -v valgrind >/dev/null || die "valgrind is missing"
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (Debian package time)"

# The settings stores and the code page of the native build; nothing from the user's own stores.
export QENT_ACP=1252
export QENT_USER_SETTINGS=$DATA/user.ini
export QENT_SYSLOG=$DATA/EngSystem.log
: >"$QENT_USER_SETTINGS"
unset LC_ALL || true

# ---- Wine ------------------------------------------------------------------------------------
export WINEPREFIX=$WIN/wineprefix
wine_services() {
    # The server and services start with the first Windows program and keep its output pipes
    # open; started here detached, they stay up between the measured runs.
    WINEPREFIX=$WINEPREFIX wineserver -p 600 </dev/null >/dev/null 2>&1 || true
    timeout 180 "$WIN/wine-run" cmd /c exit </dev/null >/dev/null 2>&1 || die "Wine cannot run programs"
}
wine_reg() { timeout 60 "$WIN/wine-run" reg "$@" </dev/null >/dev/null 2>&1; }

log "== Wine prefix $WINEPREFIX"
wine_services
# Nothing may switch the task pass off or select simulation.
wine_reg delete 'HKLM\SOFTWARE\KARVELIN\Quorvant\General' /v IgnoreCheckTaskScan /f || true
wine_reg delete 'HKCU\Software\KARVELIN\NIMBRAX\QentTargetSelect\Ext' /v Sim /f || true

# ---- Projects --------------------------------------------------------------------------------
SETTINGS_LINES=30
TASK_LINES=6
declare -A RESOURCES=([small]=100 [medium]=1000 [large]=10000)
declare -A TASKS=([small]=1000 [medium]=10000 [large]=100000)
if [ "$QUICK" = 1 ]; then
    declare -A ROUNDS=([start]=3 [small]=3 [medium]=2 [large]=1)
    declare -A FIRST_ROUNDS=([small]=2 [medium]=2 [large]=1)
else
    declare -A ROUNDS=([start]=10 [small]=10 [medium]=7 [large]=5)
    declare -A FIRST_ROUNDS=([small]=7 [medium]=5 [large]=3)
fi

shape_of() { echo "--resources ${RESOURCES[$1]} --tasks ${TASKS[$1]} --settings-lines $SETTINGS_LINES --task-lines $TASK_LINES"; }
make_project() {  # make_project SIZE
    local dir=$DATA/$1
    local shape
    shape=$(shape_of "$1")
    if [ "$(cat "$dir/shape" 2>/dev/null)" != "$shape" ]; then
        log "== generating the $1 project ($shape)"
        rm -rf "$dir"
        # shellcheck disable=SC2086
        "$NATIVE/bin/qent_bench_make_project" project "$dir" $shape
        echo "$shape" >"$dir/shape"
    fi
}

use_project() {  # use_project SIZE: points both builds' InstallPath at its tool folder
    export QENT_MACHINE_SETTINGS=$DATA/$1/machine.ini
    wine_reg add 'HKLM\SOFTWARE\KARVELIN\Quorvant\General' /v InstallPath /t REG_SZ /d "$(winpath "$DATA/$1/tool")\\" /f ||
        die "cannot set InstallPath in the Wine registry"
}

# The commands of one project, as hyperfine takes them (no shell: Windows paths quoted). The floor
# of a first run rewrites every selected settings file, that of a later run (FLOOR_READS set to
# --reads-only) only reads them.
# HOOK_OPTIONS (--check) goes to `qent run`.
native_hook() { echo "$HOOK_NATIVE $HOOK_VERB ${HOOK_OPTIONS:-}--ini $1/Plant.ini --nodes $1/nodes.txt --project $1/project"; }
native_floor() {
    printf '%s\n' "$NATIVE/bin/qent_bench_floor ${FLOOR_READS:-} --ini $1/Plant.ini --nodes $1/nodes.txt --project $1/project --tool '$1/tool\\'"
}
wine_hook() {
    local w
    w=$(winpath "$1")
    printf '%s\n' "$WIN/wine-run $HOOK_WIN $HOOK_VERB ${HOOK_OPTIONS:-}--ini '$w\\Plant.ini' --nodes '$w\\nodes.txt' --project '$w\\project'"
}
wine_floor() {
    local w
    w=$(winpath "$1")
    printf '%s %s\n' "$WIN/wine-run $WIN/bin/qent_bench_floor.exe ${FLOOR_READS:-} --ini '$w\\Plant.ini' --nodes '$w\\nodes.txt'" \
        "--project '$w\\project' --tool '$w\\tool\\'"
}

# One run of each build outside the timing: it forces the settings the generator left off their
# defaults, so every timed run finds them forced (it still rewrites every selected file), and it
# checks that both builds did the whole run and said the same.
said() {  # said OUTPUT_FILE: how many error messages a hook run sent (progress comes only on the first)
    if [ -z "$HOOK_VERB" ]; then tr -d '\r' <"$1" | awk '{ print $3 " " $4 }'; else
        echo "errors $(grep -c '^error:' "$1")"
    fi
}
check_run() {  # check_run SIZE
    local dir=$DATA/$1 status
    find "$dir/project" -name RevNo_QV.txt -delete
    set +e
    eval "$(native_hook "$dir")" >"$RESULTS/$1-native.out" 2>&1
    status=$?
    set -e
    [ $status -le 1 ] || die "native hook run on the $1 project exited $status"
    local copies
    copies=$(find "$dir/project" -name RevNo_QV.txt | wc -l)
    [ "$copies" -eq "${RESOURCES[$1]}" ] || die "native hook run on $1 copied $copies revision files"
    find "$dir/project" -name RevNo_QV.txt -delete
    set +e
    eval "timeout 1200 $(wine_hook "$dir")" </dev/null >"$RESULTS/$1-wine.out" 2>&1
    status=$?
    set -e
    [ $status -le 1 ] || die "Windows hook run on the $1 project exited $status"
    copies=$(find "$dir/project" -name RevNo_QV.txt | wc -l)
    [ "$copies" -eq "${RESOURCES[$1]}" ] || die "Windows hook run on $1 copied $copies revision files"
    local native_said wine_said
    native_said=$(said "$RESULTS/$1-native.out")
    wine_said=$(said "$RESULTS/$1-wine.out")
    [ "$native_said" = "$wine_said" ] || die "$1: natively $native_said, under Wine $wine_said"
    log "   both builds ran the $1 project: $copies revision files; $native_said"
    # The floor of --required-work finds what the hook finds and writes what it writes (native).
    "$ROOT/bench/check_floor.sh" "$NATIVE" "$dir" "$RESULTS" "$(shape_of "$1")" ||
        die "the floor of --required-work differs from the hook on the $1 project"
}

# hyperfine over named commands, one run of each per round: the commands take turns (the order
# flips every round), so that a slow moment of the shared disk falls on all of them alike rather
# than on one command's block of runs. A label that ends in -to-file or -to-pipe has its standard
# output go to a file or a pipe; every other one writes to /dev/null, a character device, as
# hyperfine gives it by default. Each run's seconds land in RESULTS/NAME.runs. PREPARE, when set,
# runs before every timed run.
output_of() {  # output_of LABEL: null, file or pipe
    case $1 in *-to-file) echo file ;; *-to-pipe) echo pipe ;; *) echo null ;; esac
}
measure() {  # measure NAME ROUNDS (label command)...
    local name=$1 rounds=$2
    shift 2
    local labels=() commands=()
    while [ $# -gt 0 ]; do
        labels+=("$1")
        commands+=("$2")
        shift 2
    done
    local prepare=()
    [ -n "${PREPARE:-}" ] && prepare=(--prepare "$PREPARE")
    : >"$RESULTS/$name.runs"
    wine_services
    local round output where k args
    for round in $(seq 1 "$rounds"); do
        for output in null file pipe; do
            args=()
            for k in "${!labels[@]}"; do
                [ "$(output_of "${labels[$k]}")" = "$output" ] || continue
                if [ $((round % 2)) -eq 0 ]; then
                    args=(-n "${labels[$k]}" "${commands[$k]}" "${args[@]}")
                else
                    args+=(-n "${labels[$k]}" "${commands[$k]}")
                fi
            done
            [ ${#args[@]} -gt 0 ] || continue
            where=$output
            [ "$output" = file ] && where=$RESULTS/stdout.txt
            hyperfine -N -i --runs 1 --output "$where" "${prepare[@]}" --export-csv "$RESULTS/$name.csv" "${args[@]}" >&2
            awk -F, -v round="$round" 'NR > 1 { gsub(/"/, "", $1); print round, $1, $2 }' "$RESULTS/$name.csv" \
                >>"$RESULTS/$name.runs"
        done
    done
}
for size in "${SIZES[@]}"; do make_project "$size"; done
timed medium || make_project medium  # the instructions are counted on it

# The start of each program with nothing to do: subtracted to give the cost of the work alone.
ABSENT=$DATA/absent
log "== start cost of the programs"
measure start "${ROUNDS[start]}" \
    hook-native "$HOOK_NATIVE $HOOK_VERB --ini $ABSENT.ini --nodes $ABSENT.txt --project $ABSENT" \
    floor-native "$NATIVE/bin/qent_bench_floor" \
    hook-wine "$WIN/wine-run $HOOK_WIN $HOOK_VERB --ini '$(winpath "$ABSENT").ini' --nodes '$(winpath "$ABSENT").txt' --project '$(winpath "$ABSENT")'" \
    floor-wine "$WIN/wine-run $WIN/bin/qent_bench_floor.exe"

# The hook's runs of one project: to /dev/null, and but on the large project (where they would take
# most of the time) to a file and to a pipe as well; with `qent run`, a later run is timed with
# --check too.
hook_runs() {  # hook_runs DIR SIZE LATER
    local to=(hook-native "$(native_hook "$1")" hook-wine "$(wine_hook "$1")")
    if [ "$2" != large ]; then
        to+=(hook-native-to-file "$(native_hook "$1")" hook-wine-to-file "$(wine_hook "$1")")
        to+=(hook-native-to-pipe "$(native_hook "$1")" hook-wine-to-pipe "$(wine_hook "$1")")
    fi
    if [ "$3" = later ] && [ -n "$HOOK_VERB" ]; then
        to+=(check-native "$(HOOK_OPTIONS='--check ' native_hook "$1")" check-wine "$(HOOK_OPTIONS='--check ' wine_hook "$1")")
    fi
    printf '%s\0' "${to[@]}"
}

for size in "${SIZES[@]}"; do
    log "== $size project: ${RESOURCES[$size]} resources, ${TASKS[$size]} tasks"
    use_project "$size"
    check_run "$size"
    dir=$DATA/$size
    # Later runs: every settings file is at its defaults already. The large rounds take the medium
    # project's runs in turn too, so that growth is a ratio of runs made side by side (they copy the
    # large project's revision file, of the same size).
    growth_pair=()
    [ "$size" = large ] && growth_pair=(
        hook-native-medium "$(native_hook "$DATA/medium")" floor-native-medium "$(FLOOR_READS=--reads-only native_floor "$DATA/medium")"
        hook-wine-medium "$(wine_hook "$DATA/medium")" floor-wine-medium "$(FLOOR_READS=--reads-only wine_floor "$DATA/medium")")
    mapfile -d '' later_hooks < <(hook_runs "$dir" "$size" later)
    mapfile -d '' first_hooks < <(hook_runs "$dir" "$size" first)
    measure "$size" "${ROUNDS[$size]}" "${later_hooks[@]}" \
        floor-native "$(FLOOR_READS=--reads-only native_floor "$dir")" floor-wine "$(FLOOR_READS=--reads-only wine_floor "$dir")" \
        "${growth_pair[@]}"
    # First runs: before each timed run every settings file is put off its defaults again.
    # shellcheck disable=SC2046
    PREPARE="$NATIVE/bin/qent_bench_make_project unforce $dir $(shape_of "$size")" measure "first-$size" \
        "${FIRST_ROUNDS[$size]}" "${first_hooks[@]}" floor-native "$(native_floor "$dir")" floor-wine "$(wine_floor "$dir")"
    # At its defaults again for what follows.
    eval "$(native_hook "$dir")" >/dev/null 2>&1 || true
done

# ---- Win32 calls per message under Wine (WINEDEBUG=+relay) -------------------------------------
# A first run of a small project of its own, stdout /dev/null (a character device), every Win32
# call traced. The writes counted are those to the handle that GetStdHandle(STD_OUTPUT_HANDLE) gave
# the thread that makes them; the messages are the lines that the same run prints to a file.
log "== Win32 calls per message under Wine"
RELAY=$DATA/relay
RELAY_SHAPE="--resources 20 --tasks 40 --settings-lines $SETTINGS_LINES --task-lines $TASK_LINES"
# shellcheck disable=SC2086
[ -d "$RELAY/project" ] || "$NATIVE/bin/qent_bench_make_project" project "$RELAY" $RELAY_SHAPE
wine_reg add 'HKLM\SOFTWARE\KARVELIN\Quorvant\General' /v InstallPath /t REG_SZ /d "$(winpath "$RELAY/tool")\\" /f ||
    die "cannot set InstallPath in the Wine registry"
wine_services
relay_run() {  # relay_run STDOUT: a first run of the relay project, every Win32 call traced on stderr
    # shellcheck disable=SC2086
    "$NATIVE/bin/qent_bench_make_project" unforce "$RELAY" $RELAY_SHAPE
    eval "timeout 600 $(wine_hook "$RELAY" | sed 's/^[^ ]*wine-run /wine /')" </dev/null >"$1"
}
WINEDEBUG=+relay WINEDLLOVERRIDES="mscoree=;mshtml=" relay_run /dev/null 2>"$RESULTS/relay.log" || true
WINEDEBUG=-all relay_run "$RESULTS/relay.out" 2>/dev/null || true
awk -v messages="$(grep -c . "$RESULTS/relay.out")" '
    /^[0-9a-f]+:Call KERNEL32\.GetStdHandle\(fffffff5\)/ { asked[substr($0, 1, 4)] = 1 }
    /^[0-9a-f]+:Ret  KERNEL32\.GetStdHandle\(\)/ {
        t = substr($0, 1, 4)
        if (asked[t] && match($0, /retval=[0-9a-f]+/)) out[t] = substr($0, RSTART + 7, 8)
        asked[t] = 0
    }
    /^[0-9a-f]+:Call KERNEL32\.(WriteFile|WriteConsoleA|WriteConsoleW|VerifyConsoleIoHandle)\(/ {
        t = substr($0, 1, 4)
        if (!(t in out) || out[t] == "00000000") next
        handle = $0; sub(/^[^(]*\(/, "", handle); handle = substr(handle, 1, 8)
        if (handle != out[t]) next
        if ($0 ~ /VerifyConsoleIoHandle/) verify++; else writes++
    }
    END { printf "messages %d\nwrites %d\nverify %d\n", messages, writes, verify }' "$RESULTS/relay.log" >"$RESULTS/relay"
rm -f "$RESULTS/relay.log"

# ---- Instructions (native, callgrind) --------------------------------------------------------
log "== instructions of the medium project's runs (callgrind)"
: >"$RESULTS/instructions"
instructions() {  # instructions LABEL COMMAND...: appends "LABEL N" to RESULTS/instructions
    local label=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$RESULTS/callgrind.$label" "$@" </dev/null >/dev/null 2>&1 || true
    echo "$label $(awk '/^summary:/ { print $2 }' "$RESULTS/callgrind.$label")" >>"$RESULTS/instructions"
}
use_project medium
M=$DATA/medium
if ! timed medium; then
    "$ROOT/bench/check_floor.sh" "$NATIVE" "$M" "$RESULTS" "$(shape_of medium)" ||
        die "the floor of --required-work differs from the hook on the medium project"
fi
instructions hook-start "$HOOK_NATIVE" $HOOK_VERB --ini "$ABSENT.ini" --nodes "$ABSENT.txt" --project "$ABSENT"
instructions floor-start "$NATIVE/bin/qent_bench_floor"
instructions hook-later "$HOOK_NATIVE" $HOOK_VERB --ini "$M/Plant.ini" --nodes "$M/nodes.txt" --project "$M/project"
instructions floor-later "$NATIVE/bin/qent_bench_floor" --reads-only --ini "$M/Plant.ini" --nodes "$M/nodes.txt" \
    --project "$M/project" --tool "$M/tool\\"
# The same floor with the reads that a run must make afresh as well (InstallPath, Sim, the target
# check's read of the settings file): what is left beyond it is the checks' own work.
instructions floor-later-required "$NATIVE/bin/qent_bench_floor" --reads-only --required-reads --ini "$M/Plant.ini" \
    --nodes "$M/nodes.txt" --project "$M/project" --tool "$M/tool\\"
# And with the checking that a correct run cannot leave out (--required-work): what is left beyond
# it is what the hook's way of doing the same work costs.
instructions floor-later-work "$NATIVE/bin/qent_bench_floor" --reads-only --required-work --ini "$M/Plant.ini" \
    --nodes "$M/nodes.txt" --project "$M/project" --tool "$M/tool\\"
# shellcheck disable=SC2046
"$NATIVE/bin/qent_bench_make_project" unforce "$M" $(shape_of medium)
instructions hook-first "$HOOK_NATIVE" $HOOK_VERB --ini "$M/Plant.ini" --nodes "$M/nodes.txt" --project "$M/project"
# shellcheck disable=SC2046
"$NATIVE/bin/qent_bench_make_project" unforce "$M" $(shape_of medium)
instructions floor-first "$NATIVE/bin/qent_bench_floor" --ini "$M/Plant.ini" --nodes "$M/nodes.txt" \
    --project "$M/project" --tool "$M/tool\\"
# shellcheck disable=SC2046
"$NATIVE/bin/qent_bench_make_project" unforce "$M" $(shape_of medium)
instructions floor-first-required "$NATIVE/bin/qent_bench_floor" --required-reads --ini "$M/Plant.ini" \
    --nodes "$M/nodes.txt" --project "$M/project" --tool "$M/tool\\"
# shellcheck disable=SC2046
"$NATIVE/bin/qent_bench_make_project" unforce "$M" $(shape_of medium)
instructions floor-first-work "$NATIVE/bin/qent_bench_floor" --required-work --ini "$M/Plant.ini" \
    --nodes "$M/nodes.txt" --project "$M/project" --tool "$M/tool\\"
eval "$(native_hook "$M")" >/dev/null 2>&1 || true

# ---- The settings rewrite on short and long files --------------------------------------------
log "== QentSetResourceDefault on 1 000 and 100 000 lines, against writing its new bytes to a new file"
DEFAULTS=$DATA/defaults
"$NATIVE/bin/qent_bench_make_project" settings "$DEFAULTS" Lines1000 1000
"$NATIVE/bin/qent_bench_make_project" settings "$DEFAULTS" Lines100000 100000
CALLS=$([ "$QUICK" = 1 ] && echo 3 || echo 15)
"$NATIVE/bin/qent_bench_set_defaults" "$CALLS" "$DEFAULTS" Lines1000 Lines100000 >"$RESULTS/defaults-native.txt"
wine_services
timeout 1200 "$WIN/wine-run" "$WIN/bin/qent_bench_set_defaults.exe" "$CALLS" "$(winpath "$DEFAULTS")" Lines1000 Lines100000 \
    </dev/null >"$RESULTS/defaults-wine.txt" 2>&1

if timed large; then
    # ---- Peak memory of the large run ------------------------------------------------------------
    log "== peak memory of the large run"
    use_project large
    : >"$RESULTS/memory"
    max_rss() {  # max_rss LABEL COMMAND...: appends "LABEL KiB" to RESULTS/memory
        local label=$1
        shift
        /usr/bin/time -f %M -o "$RESULTS/rss" "$@" </dev/null >/dev/null 2>&1 || true
        # time adds a line of its own before the figure when the command exits non-zero
        echo "$label $(tail -n 1 "$RESULTS/rss")" >>"$RESULTS/memory"
    }
    max_rss native-idle "$HOOK_NATIVE" $HOOK_VERB --ini "$ABSENT.ini" --nodes "$ABSENT.txt" --project "$ABSENT"
    max_rss native-run "$HOOK_NATIVE" $HOOK_VERB --ini "$DATA/large/Plant.ini" --nodes "$DATA/large/nodes.txt" \
        --project "$DATA/large/project"
    wine_services
    W=$(winpath "$DATA/large")
    max_rss wine-idle timeout 600 "$WIN/wine-run" "$HOOK_WIN" $HOOK_VERB --ini "$(winpath "$ABSENT").ini" \
        --nodes "$(winpath "$ABSENT").txt" --project "$(winpath "$ABSENT")"
    max_rss wine-run timeout 1200 "$WIN/wine-run" "$HOOK_WIN" $HOOK_VERB --ini "$W\\Plant.ini" --nodes "$W\\nodes.txt" \
        --project "$W\\project"
fi

# ---- Peak memory against the size of the node list --------------------------------------------
if timed small; then
    log "== peak memory of runs over node lists of 1 MB and 1 GB"
    use_project small
    wine_services
    "$ROOT/bench/node_list_memory.sh" "$NATIVE" "$WIN" "$DATA" "$RESULTS"
fi

# ---- A check against a file it never reads ---------------------------------------------------
log "== qent run --check with and without a 500 MB file that the run never reads"
wine_services
"$ROOT/bench/check_untouched.sh" "$NATIVE" "$WIN" "$DATA" "$RESULTS" "${ROUNDS[small]}"

# ---- Micro-benchmarks (native) ---------------------------------------------------------------
log "== micro-benchmarks"
(cd "$DATA" && "$NATIVE/bin/qent_micro_benchmarks" --benchmark_format=csv \
    --benchmark_min_time="$([ "$QUICK" = 1 ] && echo 0.05 || echo 0.5)" 2>/dev/null) >"$RESULTS/micro.csv"

# ---- The table -------------------------------------------------------------------------------
{
    echo "hook $([ -z "$HOOK_VERB" ] && echo driver || echo qent)"
    echo "sizes ${SIZES[*]}"
    for r in start small medium large; do echo "rounds-$r ${ROUNDS[$r]}"; done
    for r in small medium large; do echo "first-$r ${FIRST_ROUNDS[$r]}"; done
} >"$RESULTS/info"
"$ROOT/bench/table.sh" "$RESULTS" | tee "$RESULTS/table.md"

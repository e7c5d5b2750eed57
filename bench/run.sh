#!/usr/bin/env bash
# Measures hook runs against the file-system floor, growth, the settings rewrite and peak memory
# on the native build and on the Windows build under Wine, side by side in one run, plus the
# micro-benchmarks of the readers, and prints one table on standard output (progress goes to
# standard error).
#
#   bench/run.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR        (./dev bench builds both and calls this)
#
# QENT_BENCH_DATA names the folder for the generated projects (default build/bench-data);
# QENT_BENCH_RUNS=quick takes fewer runs, to try the harness out.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: bench/run.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR" >&2; exit 2; }
NATIVE=$(realpath "$1")
WIN=$(realpath "$2")
DATA=$(realpath -m "${QENT_BENCH_DATA:-$ROOT/build/bench-data}")
QUICK=$([ "${QENT_BENCH_RUNS:-}" = quick ] && echo 1 || echo 0)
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
else
    declare -A ROUNDS=([start]=10 [small]=10 [medium]=7 [large]=5)
fi

make_project() {  # make_project SIZE
    local dir=$DATA/$1
    local shape="--resources ${RESOURCES[$1]} --tasks ${TASKS[$1]} --settings-lines $SETTINGS_LINES --task-lines $TASK_LINES"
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

# The four commands of one project, as hyperfine takes them (no shell: Windows paths quoted).
native_hook() { echo "$HOOK_NATIVE $HOOK_VERB --ini $1/Plant.ini --nodes $1/nodes.txt --project $1/project"; }
native_floor() {
    echo "$NATIVE/bin/qent_bench_floor --ini $1/Plant.ini --nodes $1/nodes.txt --project $1/project --tool '$1/tool\\'"
}
wine_hook() {
    local w
    w=$(winpath "$1")
    echo "$WIN/wine-run $HOOK_WIN $HOOK_VERB --ini '$w\\Plant.ini' --nodes '$w\\nodes.txt' --project '$w\\project'"
}
wine_floor() {
    local w
    w=$(winpath "$1")
    echo "$WIN/wine-run $WIN/bin/qent_bench_floor.exe --ini '$w\\Plant.ini' --nodes '$w\\nodes.txt'" \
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
}

# hyperfine over named commands, one run of each per round: the commands take turns (the order
# flips every round), so that a slow moment of the shared disk falls on all of them alike rather
# than on one command's block of runs. Each run's seconds land in RESULTS/NAME.runs.
measure() {  # measure NAME ROUNDS (label command)...
    local name=$1 rounds=$2
    shift 2
    local forward=() backward=()
    while [ $# -gt 0 ]; do
        forward+=(-n "$1" "$2")
        backward=(-n "$1" "$2" "${backward[@]}")
        shift 2
    done
    : >"$RESULTS/$name.runs"
    wine_services
    for round in $(seq 1 "$rounds"); do
        local order=("${forward[@]}")
        [ $((round % 2)) -eq 0 ] && order=("${backward[@]}")
        hyperfine -N -i --runs 1 --export-csv "$RESULTS/$name.csv" "${order[@]}" >&2
        awk -F, -v round="$round" 'NR > 1 { gsub(/"/, "", $1); print round, $1, $2 }' "$RESULTS/$name.csv" \
            >>"$RESULTS/$name.runs"
    done
}
median() {  # median NAME LABEL: the median seconds of its runs
    awk -v label="$2" '$2 == label { print $3 }' "$RESULTS/$1.runs" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for size in small medium large; do make_project "$size"; done

# The start of each program with nothing to do: subtracted to give the cost of the work alone.
ABSENT=$DATA/absent
log "== start cost of the programs"
measure start "${ROUNDS[start]}" \
    hook-native "$HOOK_NATIVE $HOOK_VERB --ini $ABSENT.ini --nodes $ABSENT.txt --project $ABSENT" \
    floor-native "$NATIVE/bin/qent_bench_floor" \
    hook-wine "$WIN/wine-run $HOOK_WIN $HOOK_VERB --ini '$(winpath "$ABSENT").ini' --nodes '$(winpath "$ABSENT").txt' --project '$(winpath "$ABSENT")'" \
    floor-wine "$WIN/wine-run $WIN/bin/qent_bench_floor.exe"

for size in small medium large; do
    log "== $size project: ${RESOURCES[$size]} resources, ${TASKS[$size]} tasks"
    use_project "$size"
    check_run "$size"
    dir=$DATA/$size
    measure "$size" "${ROUNDS[$size]}" \
        hook-native "$(native_hook "$dir")" floor-native "$(native_floor "$dir")" \
        hook-wine "$(wine_hook "$dir")" floor-wine "$(wine_floor "$dir")"
done

# ---- The settings rewrite on short and long files --------------------------------------------
log "== QentSetResourceDefault on 1 000 and 100 000 lines"
DEFAULTS=$DATA/defaults
"$NATIVE/bin/qent_bench_make_project" settings "$DEFAULTS" Lines1000 1000
"$NATIVE/bin/qent_bench_make_project" settings "$DEFAULTS" Lines100000 100000
CALLS=$([ "$QUICK" = 1 ] && echo 3 || echo 15)
"$NATIVE/bin/qent_bench_set_defaults" "$CALLS" "$DEFAULTS" Lines1000 Lines100000 >"$RESULTS/defaults-native.txt"
wine_services
timeout 1200 "$WIN/wine-run" "$WIN/bin/qent_bench_set_defaults.exe" "$CALLS" "$(winpath "$DEFAULTS")" Lines1000 Lines100000 \
    </dev/null >"$RESULTS/defaults-wine.txt" 2>&1
call_us() { awk -v name="$2" '$1 == name { print $2 }' "$RESULTS/defaults-$1.txt"; }
call_result() { awk -v name="$2" '$1 == name { print $3 }' "$RESULTS/defaults-$1.txt" | tr -d '\r'; }

# ---- Peak memory of the large run ------------------------------------------------------------
log "== peak memory of the large run"
use_project large
max_rss() { /usr/bin/time -f %M -o "$RESULTS/rss" "$@" </dev/null >/dev/null 2>&1 || true; cat "$RESULTS/rss"; }
RSS_NATIVE_IDLE=$(max_rss "$HOOK_NATIVE" $HOOK_VERB --ini "$ABSENT.ini" --nodes "$ABSENT.txt" --project "$ABSENT")
RSS_NATIVE_RUN=$(max_rss "$HOOK_NATIVE" $HOOK_VERB --ini "$DATA/large/Plant.ini" --nodes "$DATA/large/nodes.txt" --project "$DATA/large/project")
wine_services
W=$(winpath "$DATA/large")
RSS_WINE_IDLE=$(max_rss timeout 600 "$WIN/wine-run" "$HOOK_WIN" $HOOK_VERB --ini "$(winpath "$ABSENT").ini" \
    --nodes "$(winpath "$ABSENT").txt" --project "$(winpath "$ABSENT")")
RSS_WINE_RUN=$(max_rss timeout 1200 "$WIN/wine-run" "$HOOK_WIN" $HOOK_VERB --ini "$W\\Plant.ini" --nodes "$W\\nodes.txt" \
    --project "$W\\project")

# ---- Micro-benchmarks (native) ---------------------------------------------------------------
log "== micro-benchmarks"
(cd "$DATA" && "$NATIVE/bin/qent_micro_benchmarks" --benchmark_format=csv \
    --benchmark_min_time=$([ "$QUICK" = 1 ] && echo 0.05 || echo 0.5) 2>/dev/null) >"$RESULTS/micro.csv"
throughput() {  # throughput NAME: MB/s
    awk -F, -v name="$1" '{ gsub(/"/, "", $1) } $1 == name { printf "%.0f MB/s", $6 / 1e6 }' "$RESULTS/micro.csv"
}

# ---- The table -------------------------------------------------------------------------------
calc() { awk "BEGIN { printf \"%.2f\", $* }"; }
work() {  # work SIZE LABEL: median seconds of the runs beyond the program's start
    calc "$(median "$1" "$2") - $(median start "$2")"
}
# hook / floor of the work alone, paired round by round: "median min max" over the rounds.
paired_ratios() {  # paired_ratios SIZE BUILD
    awk -v h="hook-$2" -v f="floor-$2" -v hs="$(median start "hook-$2")" -v fs="$(median start "floor-$2")" '
        $2 == h { hook[$1] = $3 - hs } $2 == f { floor[$1] = $3 - fs }
        END { for (r in hook) print hook[r] / floor[r] }' "$RESULTS/$1.runs" | sort -g |
        awk '{ v[NR] = $1 } END {
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}
net_ratio() { paired_ratios "$1" "$2" | awk '{ print $1 }'; }
raw_ratio() { calc "$(median "$1" "hook-$2") / $(median "$1" "floor-$2")"; }
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"MISSED\" }"; }
ratio_cell() {  # ratio_cell SIZE BUILD
    local spread
    spread=$(paired_ratios "$1" "$2" | awk '{ print $2 "–" $3 }')
    printf '%s× (rounds %s; whole process %s×; hook %s s, floor %s s)' "$(net_ratio "$1" "$2")" "$spread" \
        "$(raw_ratio "$1" "$2")" "$(calc "$(median "$1" "hook-$2")")" "$(calc "$(median "$1" "floor-$2")")"
}
growth() {  # growth LABEL: large over medium, the work alone
    calc "$(work large "$1") / $(work medium "$1")"
}
mib() { calc "($1 - $2) / 1024"; }

N_MED=$(net_ratio medium native) W_MED=$(net_ratio medium wine)
N_LARGE=$(net_ratio large native) W_LARGE=$(net_ratio large wine)
N_GROWTH=$(growth hook-native) W_GROWTH=$(growth hook-wine)
N_DEF=$(calc "$(call_us native Lines100000) / $(call_us native Lines1000)")
W_DEF=$(calc "$(call_us wine Lines100000) / $(call_us wine Lines1000)")
N_MEM=$(mib "$RSS_NATIVE_RUN" "$RSS_NATIVE_IDLE") W_MEM=$(mib "$RSS_WINE_RUN" "$RSS_WINE_IDLE")

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), kernel $(uname -r)," \
    "disk $(df -h "$DATA" | awk 'NR == 2 { print $1 " " $2 " (" $4 " free)" }'); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Hook timed through $([ -z "$HOOK_VERB" ] && echo "the bench driver (qent_bench_hook)" || echo "\`qent run\`");" \
    "runs after the first find the settings already forced; every run still rewrites every selected settings file."
echo "Ratios are medians over rounds (start ${ROUNDS[start]}, small ${ROUNDS[small]}, medium ${ROUNDS[medium]}," \
    "large ${ROUNDS[large]}) in which the four programs took turns, each program's start subtracted; in brackets" \
    "the range over the rounds, the ratio of whole processes, and the median seconds."
echo
echo "| measure | native | Windows build under Wine | target | native | Wine |"
echo "|---|---|---|---|---|---|"
echo "| program start, nothing to do: hook / floor | $(calc "$(median start hook-native)") s / $(calc "$(median start floor-native)") s" \
    "| $(calc "$(median start hook-wine)") s / $(calc "$(median start floor-wine)") s | subtracted below | | |"
echo "| hook / floor, small (100 resources, 1 000 tasks) | $(ratio_cell small native) | $(ratio_cell small wine) | none | | |"
echo "| hook / floor, medium (1 000 resources, 10 000 tasks) | $(ratio_cell medium native) | $(ratio_cell medium wine)" \
    "| ≤ 1.25 native, ≤ 1.5 Wine | $(verdict "$N_MED <= 1.25") | $(verdict "$W_MED <= 1.5") |"
echo "| hook / floor, large (10 000 resources, 100 000 tasks) | $(ratio_cell large native) | $(ratio_cell large wine)" \
    "| ≤ 1.25 native, ≤ 1.5 Wine | $(verdict "$N_LARGE <= 1.25") | $(verdict "$W_LARGE <= 1.5") |"
echo "| hook growth, large / medium (floor: $(growth floor-native)× native, $(growth floor-wine)× Wine) | $N_GROWTH× | $W_GROWTH× | ≤ 11 | $(verdict "$N_GROWTH <= 11") | $(verdict "$W_GROWTH <= 11") |"
echo "| QentSetResourceDefault, one call: 1 000 lines | $(call_us native Lines1000) µs (result $(call_result native Lines1000))" \
    "| $(call_us wine Lines1000) µs (result $(call_result wine Lines1000)) | | | |"
echo "| QentSetResourceDefault, one call: 100 000 lines | $(call_us native Lines100000) µs (result $(call_result native Lines100000))" \
    "| $(call_us wine Lines100000) µs (result $(call_result wine Lines100000)) | | | |"
echo "| QentSetResourceDefault, 100 000 / 1 000 lines | $N_DEF× | $W_DEF× | ≤ 110 | $(verdict "$N_DEF <= 110") | $(verdict "$W_DEF <= 110") |"
echo "| peak memory of the large run beyond the process's start | $N_MEM MiB ($RSS_NATIVE_RUN − $RSS_NATIVE_IDLE KiB)" \
    "| $W_MEM MiB ($RSS_WINE_RUN − $RSS_WINE_IDLE KiB) | < 16 MiB | $(verdict "$N_MEM < 16") | $(verdict "$W_MEM < 16") |"
echo "| line reader, node list (2 048-byte lines) | $(throughput BM_LineReaderNodeList) | | | | |"
echo "| line reader, settings file (lines of any length) | $(throughput BM_LineReaderSettingsFile) | | | | |"
echo "| tokenizer, node list lines | $(throughput BM_TokenizerNodeList) | | | | |"
echo "| tokenizer, task settings lines | $(throughput BM_TokenizerTaskSettings) | | | | |"
echo "| settings rewrite in memory, 1 000 / 100 000 lines | $(throughput BM_ForceResourceDefaults/1000) /" \
    "$(throughput BM_ForceResourceDefaults/100000) | | | | |"
echo "| settings rewrite of the file with flush, 1 000 / 100 000 lines | $(throughput BM_SetResourceDefaultFile/1000/real_time) /" \
    "$(throughput BM_SetResourceDefaultFile/100000/real_time) | | | | |"

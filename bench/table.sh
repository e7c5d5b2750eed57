#!/usr/bin/env bash
# Prints the table of one bench/run.sh run from the files it left in RESULTS_DIR: the machine, then
# one row per measure with both builds side by side, the target and whether it was met.
#
#   bench/table.sh RESULTS_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: bench/table.sh RESULTS_DIR" >&2; exit 2; }
RESULTS=$1

info() { awk -v key="$1" '$1 == key { print $2 }' "$RESULTS/info"; }
calc() { awk "BEGIN { printf \"%.2f\", $* }"; }
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"MISSED\" }"; }

median() {  # median NAME LABEL: the median seconds of its runs
    awk -v label="$2" '$2 == label { print $3 }' "$RESULTS/$1.runs" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The program whose start is subtracted from a label's runs: the same program with nothing to do.
start_of() {  # start_of LABEL
    local program=hook build=native
    [[ $1 == floor-* ]] && program=floor
    [[ $1 == *-wine* ]] && build=wine
    echo "$program-$build"
}
# hook / floor of the work alone, paired round by round: "median min max" over the rounds.
paired_ratios() {  # paired_ratios NAME HOOK_LABEL FLOOR_LABEL
    awk -v h="$2" -v f="$3" -v hs="$(median start "$(start_of "$2")")" -v fs="$(median start "$(start_of "$3")")" '
        $2 == h { hook[$1] = $3 - hs } $2 == f { floor[$1] = $3 - fs }
        END { for (r in hook) print hook[r] / floor[r] }' "$RESULTS/$1.runs" | sort -g |
        awk '{ v[NR] = $1 } END {
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}
measured() {  # measured NAME LABEL: whether RESULTS/NAME.runs holds runs of LABEL
    [ -f "$RESULTS/$1.runs" ] && awk -v l="$2" '$2 == l { found = 1 } END { exit !found }' "$RESULTS/$1.runs"
}
net_ratio() { paired_ratios "$1" "$2" "$3" | awk '{ print $1 }'; }
raw_ratio() { calc "$(median "$1" "$2") / $(median "$1" "$3")"; }
ratio_cell() {  # ratio_cell NAME HOOK_LABEL FLOOR_LABEL
    if ! measured "$1" "$2"; then printf 'not measured'; return; fi
    local spread
    spread=$(paired_ratios "$1" "$2" "$3" | awk '{ print $2 "–" $3 }')
    printf '%s× (rounds %s; whole process %s×; hook %s s, floor %s s)' "$(net_ratio "$1" "$2" "$3")" "$spread" \
        "$(raw_ratio "$1" "$2" "$3")" "$(calc "$(median "$1" "$2")")" "$(calc "$(median "$1" "$3")")"
}
goal() {  # goal NAME HOOK_LABEL FLOOR_LABEL TARGET: met, MISSED, or nothing when not measured
    measured "$1" "$2" || return 0
    verdict "$(net_ratio "$1" "$2" "$3") <= $4"
}
# The work alone on the large project over that on the medium one, paired within each large
# round: "median min max".
growths() {  # growths LABEL
    awk -v l="$1" -v m="$1-medium" -v s="$(median start "$1")" '
        $2 == l { large[$1] = $3 - s } $2 == m { medium[$1] = $3 - s }
        END { for (r in large) print large[r] / medium[r] }' "$RESULTS/large.runs" | sort -g |
        awk '{ v[NR] = $1 } END {
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}
growth() { growths "$1" | awk '{ print $1 }'; }
growth_cell() { growths "$1" | awk '{ printf "%s× (rounds %s–%s)", $1, $2, $3 }'; }

call_us() { awk -v name="$2" '$1 == name { print $2 }' "$RESULTS/defaults-$1.txt" | tr -d '\r'; }
floor_us() { awk -v name="$2" '$1 == name { print $3 }' "$RESULTS/defaults-$1.txt" | tr -d '\r'; }
call_result() { awk -v name="$2" '$1 == name { print $4 }' "$RESULTS/defaults-$1.txt" | tr -d '\r'; }
call_ratio() { calc "$(call_us "$1" "$2") / $(floor_us "$1" "$2")"; }
call_cell() {  # call_cell BUILD NAME
    printf '%s× (call %s µs, result %s; new file %s µs)' "$(call_ratio "$1" "$2")" "$(call_us "$1" "$2")" \
        "$(call_result "$1" "$2")" "$(floor_us "$1" "$2")"
}
ir() { awk -v key="$1" '$1 == key { print $2 }' "$RESULTS/instructions"; }
ir_ratio() {  # ir_ratio first|later [FLOOR_SUFFIX]
    calc "($(ir "hook-$1") - $(ir hook-start)) / ($(ir "floor-$1${2:-}") - $(ir floor-start))"
}
ir_cell() {  # ir_cell first|later [FLOOR_SUFFIX]
    printf '%s× (hook %s M, floor %s M; starts %s M / %s M subtracted)' "$(ir_ratio "$1" "${2:-}")" \
        "$(calc "$(ir "hook-$1") / 1e6")" "$(calc "$(ir "floor-$1${2:-}") / 1e6")" "$(calc "$(ir hook-start) / 1e6")" \
        "$(calc "$(ir floor-start) / 1e6")"
}
# What the reads that a run must make afresh take of the floor: 0.2 would leave the checks nothing
# within 1.2 times the floor.
ir_required() {  # ir_required first|later
    calc "($(ir "floor-$1-required") - $(ir "floor-$1")) / ($(ir "floor-$1") - $(ir floor-start))"
}
kib() { awk -v key="$1" '$1 == key { print $2 }' "$RESULTS/memory"; }
mib() { calc "($(kib "$1-run") - $(kib "$1-idle")) / 1024"; }
throughput() {  # throughput NAME: MB/s
    awk -F, -v name="$1" '{ gsub(/"/, "", $1) } $1 == name { printf "%.0f MB/s", $6 / 1e6 }' "$RESULTS/micro.csv"
}

sized() { [[ " $(awk '$1 == "sizes" { $1 = ""; print }' "$RESULTS/info") " == *" $1 "* ]]; }
N_CALL=$(call_ratio native Lines100000) W_CALL=$(call_ratio wine Lines100000)
IR_FIRST=$(ir_ratio first) IR_LATER=$(ir_ratio later)
N_DEF=$(calc "$(call_us native Lines100000) / $(call_us native Lines1000)")
W_DEF=$(calc "$(call_us wine Lines100000) / $(call_us wine Lines1000)")

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), kernel $(uname -r)," \
    "disk $(df -h "$RESULTS" | awk 'NR == 2 { print $1 " " $2 " (" $4 " free)" }');" \
    "$(date -u -r "$RESULTS/micro.csv" '+%Y-%m-%d %H:%M UTC')"
echo "Hook timed through $([ "$(info hook)" = driver ] && echo "the bench driver (qent_bench_hook)" || echo "\`qent run\`");" \
    "a first run finds every selected settings file off its defaults and rewrites it; a later run finds them at their" \
    "defaults and writes none. Projects timed: $(awk '$1 == "sizes" { $1 = ""; sub(/^ +/, ""); print }' "$RESULTS/info")."
echo "Ratios are medians over rounds (start $(info rounds-start); later runs: small $(info rounds-small), medium" \
    "$(info rounds-medium), large $(info rounds-large); first runs: small $(info first-small), medium $(info first-medium)," \
    "large $(info first-large)) in which the programs took turns, each program's start subtracted; in brackets" \
    "the range over the rounds, the ratio of whole processes, and the median seconds. Standard output is /dev/null" \
    "(a character device) unless a row says otherwise."
echo
echo "| measure | native | Windows build under Wine | target | native | Wine |"
echo "|---|---|---|---|---|---|"
echo "| program start, nothing to do: hook / floor | $(calc "$(median start hook-native)") s / $(calc "$(median start floor-native)") s" \
    "| $(calc "$(median start hook-wine)") s / $(calc "$(median start floor-wine)") s | subtracted below | | |"
declare -A SHAPE=([small]="100 resources, 1 000 tasks" [medium]="1 000 resources, 10 000 tasks"
    [large]="10 000 resources, 100 000 tasks")
# first_rows SIZE: the first run against its floor to /dev/null (a goal on medium and large), to a
# file and to a pipe
first_rows() {
    local n=first-$1 target="≤ 1.1 native, ≤ 1.2 Wine" gn gw
    gn=$(goal "$n" hook-native floor-native 1.1) gw=$(goal "$n" hook-wine floor-wine 1.2)
    [ "$1" = small ] && target=none gn='' gw=''
    echo "| first run / floor (new file, flush, replace, folder flush), $1 (${SHAPE[$1]})" \
        "| $(ratio_cell "$n" hook-native floor-native) | $(ratio_cell "$n" hook-wine floor-wine) | $target | $gn | $gw |"
    local to
    for to in file pipe; do
        measured "$n" "hook-native-to-$to" || continue
        echo "| first run, stdout to a $to / floor, $1 | $(ratio_cell "$n" "hook-native-to-$to" floor-native)" \
            "| $(ratio_cell "$n" "hook-wine-to-$to" floor-wine) | | | |"
    done
}
# later_rows SIZE: the later run against the second floor (a goal on medium and large), to a file,
# to a pipe, and qent run --check against the same floor (a goal)
later_rows() {
    local target="≤ 1.1" gn gw
    gn=$(goal "$1" hook-native floor-native 1.1) gw=$(goal "$1" hook-wine floor-wine 1.1)
    [ "$1" = small ] && target=none gn='' gw=''
    echo "| later run / second floor (reads every file, copies the revision files), $1 (${SHAPE[$1]})" \
        "| $(ratio_cell "$1" hook-native floor-native) | $(ratio_cell "$1" hook-wine floor-wine) | $target | $gn | $gw |"
    local to
    for to in file pipe; do
        measured "$1" "hook-native-to-$to" || continue
        echo "| later run, stdout to a $to / second floor, $1 | $(ratio_cell "$1" "hook-native-to-$to" floor-native)" \
            "| $(ratio_cell "$1" "hook-wine-to-$to" floor-wine) | | | |"
    done
    measured "$1" check-native || return 0
    echo "| \`qent run --check\` / second floor, $1 | $(ratio_cell "$1" check-native floor-native)" \
        "| $(ratio_cell "$1" check-wine floor-wine) | ≤ 1.1 | $(goal "$1" check-native floor-native 1.1)" \
        "| $(goal "$1" check-wine floor-wine 1.1) |"
}
for size in small medium large; do sized "$size" && first_rows "$size"; done
for size in small medium large; do sized "$size" && later_rows "$size"; done
if sized large; then
    N_GROWTH=$(growth hook-native) W_GROWTH=$(growth hook-wine)
    echo "| later run growth, large / medium, in the same rounds (second floor: $(growth floor-native)× native," \
        "$(growth floor-wine)× Wine) | $(growth_cell hook-native) | $(growth_cell hook-wine) | ≤ 11" \
        "| $(verdict "$N_GROWTH <= 11") | $(verdict "$W_GROWTH <= 11") |"
fi
if [ -f "$RESULTS/relay" ]; then
    relay() { awk -v key="$1" '$1 == key { print $2 }' "$RESULTS/relay"; }
    RELAY_WRITES=$(calc "$(relay writes) / $(relay messages)")
    echo "| Win32 writes to stdout per message, first run of 20 resources, 40 tasks, stdout /dev/null" \
        "(\`WINEDEBUG=+relay\`: WriteFile, WriteConsoleA/W on the STD_OUTPUT_HANDLE)" \
        "| | $RELAY_WRITES ($(relay writes) writes, $(relay verify) VerifyConsoleIoHandle, $(relay messages) messages)" \
        "| ≤ 2 | | $(verdict "$RELAY_WRITES <= 2") |"
fi
echo "| QentSetResourceDefault / the same bytes to a new file with flush and rename, 1 000 lines" \
    "| $(call_cell native Lines1000) | $(call_cell wine Lines1000) | | | |"
echo "| QentSetResourceDefault / the same bytes to a new file with flush and rename, 100 000 lines" \
    "| $(call_cell native Lines100000) | $(call_cell wine Lines100000) | ≤ 1.5 | $(verdict "$N_CALL <= 1.5") | $(verdict "$W_CALL <= 1.5") |"
echo "| QentSetResourceDefault, 100 000 / 1 000 lines | $N_DEF× | $W_DEF× | ≤ 110 | $(verdict "$N_DEF <= 110") | $(verdict "$W_DEF <= 110") |"
echo "| instructions, medium, first run / floor (callgrind) | $(ir_cell first) | | ≤ 1.2 | $(verdict "$IR_FIRST <= 1.2") | |"
echo "| instructions, medium, later run / second floor (callgrind) | $(ir_cell later) | | ≤ 1.2 | $(verdict "$IR_LATER <= 1.2") | |"
if [ -n "$(ir floor-later-required)" ]; then
    for run in first later; do
        echo "| instructions, medium, $run run / its floor with the reads a run must make afresh (InstallPath, Sim," \
            "the target check's read), which alone come to $(ir_required "$run") of the floor's count (callgrind)" \
            "| $(ir_cell "$run" -required) | | | | |"
    done
fi
# Against the floor that also does the checking a correct run cannot leave out (--required-work).
if [ -n "$(ir floor-later-work)" ]; then
    for run in later first; do
        IR_WORK=$(ir_ratio "$run" -work)
        echo "| instructions, medium, $run run / the floor of \`--required-work\` (the required reads, and the" \
            "checks done on what they read: the node list's fields in both passes, every task interval, every selected" \
            "settings file forced, the IO_TARGET line) (callgrind)" \
            "| $(ir_cell "$run" -work) | | ≤ 1.3 | $(verdict "$IR_WORK <= 1.3") | |"
    done
fi
if [ -f "$RESULTS/memory" ]; then
    N_MEM=$(mib native) W_MEM=$(mib wine)
    echo "| peak memory of the large run beyond the process's start | $N_MEM MiB ($(kib native-run) − $(kib native-idle) KiB)" \
        "| $W_MEM MiB ($(kib wine-run) − $(kib wine-idle) KiB) | < 16 MiB | $(verdict "$N_MEM < 16") | $(verdict "$W_MEM < 16") |"
fi
if [ -f "$RESULTS/node-list-memory" ]; then
    nl() { awk -v key="$1" '$1 == key { print $2 }' "$RESULTS/node-list-memory"; }
    nl_cell() { printf '%s / %s KiB (%s MiB)' "$(nl "$1-1MB")" "$(nl "$1-1GB")" \
        "$(awk "BEGIN { printf \"%+.2f\", ($(nl "$1-1GB") - $(nl "$1-1MB")) / 1024 }")"; }
    nl_met() { verdict "$(nl "$1-1GB") - $(nl "$1-1MB") < 1024"; }
    echo "| peak memory of a run, node list of 1 MB / 1 GB ($(nl lines-1MB) / $(nl lines-1GB) lines)" \
        "| $(nl_cell native) | $(nl_cell wine) | 1 GB within 1 MiB of 1 MB | $(nl_met native) | $(nl_met wine) |"
fi
if [ -f "$RESULTS/untouched.runs" ]; then
    # Large over plain, paired within each round: "median min max".
    untouched() {
        awk -v l="$1-large" -v p="$1-plain" '$2 == l { large[$1] = $3 } $2 == p { plain[$1] = $3 }
            END { for (r in large) print large[r] / plain[r] }' "$RESULTS/untouched.runs" | sort -g |
            awk '{ v[NR] = $1 } END {
                m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
    }
    untouched_cell() {
        printf '%s× (rounds %s; %s s / %s s)' "$(untouched "$1" | awk '{ print $1 }')" \
            "$(untouched "$1" | awk '{ print $2 "–" $3 }')" "$(calc "$(median untouched "$1-large")")" \
            "$(calc "$(median untouched "$1-plain")")"
    }
    U_N=$(untouched native | awk '{ print $1 }') U_W=$(untouched wine | awk '{ print $1 }')
    echo "| \`qent run --check\`, small project with a 500 MB file and a history folder it never reads / without" \
        "| $(untouched_cell native) | $(untouched_cell wine) | ≤ 1.1 | $(verdict "$U_N <= 1.1") | $(verdict "$U_W <= 1.1") |"
fi
echo "| line reader, node list (2 048-byte lines) | $(throughput BM_LineReaderNodeList) | | | | |"
echo "| line reader, settings file (lines of any length) | $(throughput BM_LineReaderSettingsFile) | | | | |"
echo "| tokenizer, node list lines | $(throughput BM_TokenizerNodeList) | | | | |"
echo "| tokenizer, task settings lines | $(throughput BM_TokenizerTaskSettings) | | | | |"
echo "| settings rewrite in memory, 1 000 / 100 000 lines | $(throughput BM_ForceResourceDefaults/1000) /" \
    "$(throughput BM_ForceResourceDefaults/100000) | | | | |"
echo "| settings rewrite of a changed file (new file, flush, rename, folder flush), 1 000 / 100 000 lines" \
    "| $(throughput BM_SetResourceDefaultFile/1000/real_time) / $(throughput BM_SetResourceDefaultFile/100000/real_time) | | | | |"

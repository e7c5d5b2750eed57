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
ratio_cell() {  # ratio_cell SIZE BUILD
    local spread
    spread=$(paired_ratios "$1" "$2" | awk '{ print $2 "–" $3 }')
    printf '%s× (rounds %s; whole process %s×; hook %s s, floor %s s)' "$(net_ratio "$1" "$2")" "$spread" \
        "$(raw_ratio "$1" "$2")" "$(calc "$(median "$1" "hook-$2")")" "$(calc "$(median "$1" "floor-$2")")"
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
ir_ratio() { calc "($(ir "hook-$1") - $(ir hook-start)) / ($(ir "floor-$1") - $(ir floor-start))"; }
ir_cell() {  # ir_cell first|later
    printf '%s× (hook %s M, floor %s M; starts %s M / %s M subtracted)' "$(ir_ratio "$1")" \
        "$(calc "$(ir "hook-$1") / 1e6")" "$(calc "$(ir "floor-$1") / 1e6")" "$(calc "$(ir hook-start) / 1e6")" \
        "$(calc "$(ir floor-start) / 1e6")"
}
kib() { awk -v key="$1" '$1 == key { print $2 }' "$RESULTS/memory"; }
mib() { calc "($(kib "$1-run") - $(kib "$1-idle")) / 1024"; }
throughput() {  # throughput NAME: MB/s
    awk -F, -v name="$1" '{ gsub(/"/, "", $1) } $1 == name { printf "%.0f MB/s", $6 / 1e6 }' "$RESULTS/micro.csv"
}

N_MED=$(net_ratio medium native) W_MED=$(net_ratio medium wine)
N_LARGE=$(net_ratio large native) W_LARGE=$(net_ratio large wine)
N_FMED=$(net_ratio first-medium native) W_FMED=$(net_ratio first-medium wine)
N_FLARGE=$(net_ratio first-large native) W_FLARGE=$(net_ratio first-large wine)
N_CALL=$(call_ratio native Lines100000) W_CALL=$(call_ratio wine Lines100000)
IR_FIRST=$(ir_ratio first) IR_LATER=$(ir_ratio later)
N_GROWTH=$(growth hook-native) W_GROWTH=$(growth hook-wine)
N_DEF=$(calc "$(call_us native Lines100000) / $(call_us native Lines1000)")
W_DEF=$(calc "$(call_us wine Lines100000) / $(call_us wine Lines1000)")
N_MEM=$(mib native) W_MEM=$(mib wine)

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), kernel $(uname -r)," \
    "disk $(df -h "$RESULTS" | awk 'NR == 2 { print $1 " " $2 " (" $4 " free)" }');" \
    "$(date -u -r "$RESULTS/micro.csv" '+%Y-%m-%d %H:%M UTC')"
echo "Hook timed through $([ "$(info hook)" = driver ] && echo "the bench driver (qent_bench_hook)" || echo "\`qent run\`");" \
    "a first run finds every selected settings file off its defaults and rewrites it; a later run finds them at their" \
    "defaults and writes none."
echo "Ratios are medians over rounds (start $(info rounds-start); later runs: small $(info rounds-small), medium" \
    "$(info rounds-medium), large $(info rounds-large); first runs: small $(info first-small), medium $(info first-medium)," \
    "large $(info first-large)) in which the four programs took turns, each program's start subtracted; in brackets" \
    "the range over the rounds, the ratio of whole processes, and the median seconds."
echo
echo "| measure | native | Windows build under Wine | target | native | Wine |"
echo "|---|---|---|---|---|---|"
echo "| program start, nothing to do: hook / floor | $(calc "$(median start hook-native)") s / $(calc "$(median start floor-native)") s" \
    "| $(calc "$(median start hook-wine)") s / $(calc "$(median start floor-wine)") s | subtracted below | | |"
echo "| first run / floor (new file, flush, replace, folder flush), small (100 resources, 1 000 tasks)" \
    "| $(ratio_cell first-small native) | $(ratio_cell first-small wine) | none | | |"
echo "| first run / floor, medium (1 000 resources, 10 000 tasks) | $(ratio_cell first-medium native)" \
    "| $(ratio_cell first-medium wine) | ≤ 1.25 native, ≤ 1.5 Wine | $(verdict "$N_FMED <= 1.25") | $(verdict "$W_FMED <= 1.5") |"
echo "| first run / floor, large (10 000 resources, 100 000 tasks) | $(ratio_cell first-large native)" \
    "| $(ratio_cell first-large wine) | ≤ 1.25 native, ≤ 1.5 Wine | $(verdict "$N_FLARGE <= 1.25") | $(verdict "$W_FLARGE <= 1.5") |"
echo "| later run / second floor (reads every file, copies the revision files), small | $(ratio_cell small native)" \
    "| $(ratio_cell small wine) | none | | |"
echo "| later run / second floor, medium | $(ratio_cell medium native) | $(ratio_cell medium wine)" \
    "| ≤ 1.3 | $(verdict "$N_MED <= 1.3") | $(verdict "$W_MED <= 1.3") |"
echo "| later run / second floor, large | $(ratio_cell large native) | $(ratio_cell large wine)" \
    "| ≤ 1.3 | $(verdict "$N_LARGE <= 1.3") | $(verdict "$W_LARGE <= 1.3") |"
echo "| later run growth, large / medium, in the same rounds (second floor: $(growth floor-native)× native," \
    "$(growth floor-wine)× Wine) | $(growth_cell hook-native) | $(growth_cell hook-wine) | ≤ 11" \
    "| $(verdict "$N_GROWTH <= 11") | $(verdict "$W_GROWTH <= 11") |"
echo "| QentSetResourceDefault / the same bytes to a new file with flush and rename, 1 000 lines" \
    "| $(call_cell native Lines1000) | $(call_cell wine Lines1000) | | | |"
echo "| QentSetResourceDefault / the same bytes to a new file with flush and rename, 100 000 lines" \
    "| $(call_cell native Lines100000) | $(call_cell wine Lines100000) | ≤ 1.5 | $(verdict "$N_CALL <= 1.5") | $(verdict "$W_CALL <= 1.5") |"
echo "| QentSetResourceDefault, 100 000 / 1 000 lines | $N_DEF× | $W_DEF× | ≤ 110 | $(verdict "$N_DEF <= 110") | $(verdict "$W_DEF <= 110") |"
echo "| instructions, medium, first run / floor (callgrind) | $(ir_cell first) | | ≤ 1.3 | $(verdict "$IR_FIRST <= 1.3") | |"
echo "| instructions, medium, later run / second floor (callgrind) | $(ir_cell later) | | ≤ 1.3 | $(verdict "$IR_LATER <= 1.3") | |"
echo "| peak memory of the large run beyond the process's start | $N_MEM MiB ($(kib native-run) − $(kib native-idle) KiB)" \
    "| $W_MEM MiB ($(kib wine-run) − $(kib wine-idle) KiB) | < 16 MiB | $(verdict "$N_MEM < 16") | $(verdict "$W_MEM < 16") |"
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

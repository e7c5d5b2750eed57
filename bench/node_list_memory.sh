#!/usr/bin/env bash
# Peak memory of a hook run against the size of its node list, on both builds: the small
# project's node list at the end of lists of 1 MB and of 1 GB, whose other lines are configuration
# lines of a configuration that has nothing in it. The list is read a line at a time in both passes,
# so the two runs should take the same memory. Writes "LABEL KiB" lines to RESULTS/node-list-memory.
#
#   bench/node_list_memory.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR DATA_DIR RESULTS_DIR
# (bench/run.sh calls it with the small project generated and InstallPath pointing at its tool.)
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: bench/node_list_memory.sh NATIVE WIN32 DATA RESULTS" >&2; exit 2; }
NATIVE=$1 WIN=$2 DATA=$3 RESULTS=$4
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

FILLER=$'CONFIGURATION,1,Filler\r'  # 23 bytes with its line end
lists() {  # writes DATA/nodes-1MB.txt and DATA/nodes-1GB.txt unless they are there
    local size lines file
    for size in 1MB:1000000 1GB:1000000000; do
        file=$DATA/nodes-${size%%:*}.txt
        lines=$(( ${size##*:} / 23 ))
        [ -f "$file" ] && [ "$(head -c 23 "$file")" = "$FILLER"$'\n' ] && continue
        { head -n "$lines" < <(yes "$FILLER"); cat "$DATA/small/nodes.txt"; } >"$file"
    done
}
lists

out=$RESULTS/node-list-memory
: >"$out"
rss() {  # rss LABEL COMMAND...: the command's peak resident set in KiB, after LABEL
    local label=$1
    shift
    /usr/bin/time -f %M -o "$RESULTS/rss" "$@" </dev/null >"$RESULTS/$label.out" 2>&1 || true
    echo "$label $(tail -n 1 "$RESULTS/rss") $(wc -l <"$RESULTS/$label.out")" >>"$out"
}
for size in 1MB 1GB; do
    echo "lines-$size $(wc -l <"$DATA/nodes-$size.txt")" >>"$out"
    rss "native-$size" "$NATIVE/bin/qent" run --ini "$DATA/small/Plant.ini" --nodes "$DATA/nodes-$size.txt" \
        --project "$DATA/small/project"
    rss "wine-$size" timeout 1800 "$WIN/wine-run" "$WIN/bin/qent.exe" run --ini "$(winpath "$DATA/small")\\Plant.ini" \
        --nodes "$(winpath "$DATA/nodes-$size.txt")" --project "$(winpath "$DATA/small")\\project"
done

#!/usr/bin/env bash
# The time of `qent run --check` with and without a 500 MB file in the project folder that the run
# never reads (and a folder of version-control history beside it), on both builds, taking turns
# round by round. A check reads what the run reads and nothing else, so the two should take the
# same time. Writes RESULTS/untouched.runs ("ROUND LABEL SECONDS" lines, as measure does).
#
#   bench/check_untouched.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR DATA_DIR RESULTS_DIR [ROUNDS]
# (bench/run.sh calls it with the small project generated and InstallPath pointing at its tool.)
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: bench/check_untouched.sh NATIVE WIN32 DATA RESULTS [ROUNDS]" >&2; exit 2; }
NATIVE=$1 WIN=$2 DATA=$3 RESULTS=$4 ROUNDS=${5:-7}
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# Two copies of the small project, one with the large file and the history in it.
for copy in plain large; do
    rm -rf "$DATA/untouched-$copy"
    cp -R "$DATA/small" "$DATA/untouched-$copy"
done
head -c 500000000 /dev/urandom >"$DATA/untouched-large/project/archive.bin"
mkdir -p "$DATA/untouched-large/project/.git/objects"
for k in $(seq 1 200); do head -c 100000 /dev/urandom >"$DATA/untouched-large/project/.git/objects/pack-$k"; done
sync

check() {  # check BUILD COPY: the command, as hyperfine takes it
    local dir=$DATA/untouched-$2
    if [ "$1" = native ]; then
        echo "$NATIVE/bin/qent run --check --ini $dir/Plant.ini --nodes $dir/nodes.txt --project $dir/project"
    else
        local w
        w=$(winpath "$dir")
        printf '%s\n' "$WIN/wine-run $WIN/bin/qent.exe run --check --ini '$w\\Plant.ini' --nodes '$w\\nodes.txt' --project '$w\\project'"
    fi
}
out=$RESULTS/untouched.runs
: >"$out"
for round in $(seq 1 "$ROUNDS"); do
    order=(native-plain native-large wine-plain wine-large)
    [ $((round % 2)) -eq 0 ] && order=(wine-large wine-plain native-large native-plain)
    args=()
    for label in "${order[@]}"; do args+=(-n "$label" "$(check "${label%-*}" "${label#*-}")"); done
    hyperfine -N -i --runs 1 --export-csv "$RESULTS/untouched.csv" "${args[@]}" >&2
    awk -F, -v round="$round" 'NR > 1 { gsub(/"/, "", $1); print round, $1, $2 }' "$RESULTS/untouched.csv" >>"$out"
done
rm -rf "$DATA/untouched-plain" "$DATA/untouched-large"

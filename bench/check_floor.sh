#!/usr/bin/env bash
# Checks the floor of --required-work against the hook on one bench project (native build): a
# first run of each (every selected settings file put off its defaults before it, every revision
# copy removed) must leave every file of the project with the same bytes and send the same
# messages, counted by kind, and so must a later run of each (the floor's with --reads-only).
# Leaves the project at its defaults. Says what differs and exits 1 when anything does.
#
#   bench/check_floor.sh NATIVE_BUILD PROJECT_DIR RESULTS_DIR "SHAPE OPTIONS"
#
# The stores and the code page are the caller's (QENT_MACHINE_SETTINGS and the rest, as run.sh
# sets them).
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: bench/check_floor.sh NATIVE_BUILD PROJECT_DIR RESULTS_DIR SHAPE" >&2; exit 2; }
NATIVE=$1 DIR=$2 RESULTS=$3 SHAPE=$4
NAME=$(basename "$DIR")

hook() { "$NATIVE/bin/qent" run --ini "$DIR/Plant.ini" --nodes "$DIR/nodes.txt" --project "$DIR/project" || true; }
floor() {
    "$NATIVE/bin/qent_bench_floor" "$@" --required-work --ini "$DIR/Plant.ini" --nodes "$DIR/nodes.txt" \
        --project "$DIR/project" --tool "$DIR/tool\\"
}
# The messages of a hook run by kind, in the words of the floor's line.
hook_kinds() {  # hook_kinds OUTPUT
    printf 'progress %d no-target %d interval %d file-open %d\n' \
        "$(grep -c '^progress: .* Resource setting has been set to default ' "$1" || true)" \
        "$(grep -c '^error: There is no target setting' "$1" || true)" \
        "$(grep -c '^error: The task interval of the processor type' "$1" || true)" \
        "$(grep -c '^error: FileOpenError (' "$1" || true)"
}
floor_kinds() { sed 's/^.* progress /progress /' "$1"; }
# Every file of the project with the hash of its bytes.
files() { (cd "$DIR/project" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
first_run() {  # first_run hook|floor: a first run from the same state, its output in RESULTS
    # shellcheck disable=SC2086
    "$NATIVE/bin/qent_bench_make_project" unforce "$DIR" $SHAPE
    find "$DIR/project" -name RevNo_QV.txt -delete
    if [ "$1" = hook ]; then hook; else floor; fi >"$RESULTS/floor-check-$NAME-$1-first.out"
    files >"$RESULTS/floor-check-$NAME-$1-first.files"
}

failed=0
compare() {  # compare WHAT A B
    [ "$2" = "$3" ] && return 0
    printf 'bench: the floor of --required-work on the %s project: %s differ: hook %s, floor %s\n' \
        "$NAME" "$1" "$2" "$3" >&2
    failed=1
}
first_run hook
first_run floor
compare "the files after a first run" "$(sha256sum <"$RESULTS/floor-check-$NAME-hook-first.files")" \
    "$(sha256sum <"$RESULTS/floor-check-$NAME-floor-first.files")"
compare "a first run's messages" "$(hook_kinds "$RESULTS/floor-check-$NAME-hook-first.out")" \
    "$(floor_kinds "$RESULTS/floor-check-$NAME-floor-first.out")"
hook >"$RESULTS/floor-check-$NAME-hook-later.out"
floor --reads-only >"$RESULTS/floor-check-$NAME-floor-later.out"
compare "a later run's messages" "$(hook_kinds "$RESULTS/floor-check-$NAME-hook-later.out")" \
    "$(floor_kinds "$RESULTS/floor-check-$NAME-floor-later.out")"
[ $failed -eq 0 ] || exit 1
printf '   the floor of --required-work on the %s project: the same files after a first run (%d), the same messages (first run: %s; later run: %s)\n' \
    "$NAME" "$(wc -l <"$RESULTS/floor-check-$NAME-hook-first.files")" \
    "$(hook_kinds "$RESULTS/floor-check-$NAME-hook-first.out")" "$(hook_kinds "$RESULTS/floor-check-$NAME-hook-later.out")" >&2

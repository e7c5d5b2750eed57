#!/usr/bin/env bash
# Holds the package guides to qent's own help, so that they cannot drift from it: the section of
# each guide on the reports and options of a run ("## The reports and options of ..." in the
# Markdown guide, "8. The reports and options of ..." in the text one) names each format of
# `qent run --help` as `--format NAME` and each option of `qent --help` and `qent run --help`, and
# no format or option that qent does not have.
#
#   tests/package/check_guides.sh QENT_COMMAND... -- GUIDE...
#
# QENT_COMMAND is the program with what runs it (a Windows build's qent.exe under its Wine runner).
set -euo pipefail

qent=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  qent+=("$1")
  shift
done
if [ $# -lt 2 ] || [ ${#qent[@]} -eq 0 ]; then
  echo "usage: $0 QENT_COMMAND... -- GUIDE..." >&2
  exit 2
fi
shift

failed=0
fail() { printf 'guide check: %s\n' "$*" >&2; failed=1; }

help_of() {  # help_of [CALL]: qent's help, with LF line ends
  "${qent[@]}" "$@" --help </dev/null | tr -d '\r'
}

# The long options that a help lists, one a line: each option line's names ("-h,--help" gives
# --help, "--diff{-}" --diff).
options_of() {
  grep -oE '^ +(-[a-zA-Z],)?--[a-z][a-z-]*' | grep -oE -- '--[a-z][a-z-]*'
}

# The formats that `--format` takes, from its description: "How the findings are reported: text
# (the default), json (...), ..., github or gitlab; ...".
formats_of() {
  grep -m1 'How the findings are reported: ' | sed -E 's/.*How the findings are reported: //; s/;.*//; s/ \([^)]*\)//g' |
    sed -E 's/, | or /\n/g'
}

top_help=$(help_of)
run_help=$(help_of run)
help_options=$( { options_of <<<"$top_help"; options_of <<<"$run_help"; } | sort -u)
help_formats=$(formats_of <<<"$run_help" | sort -u)
[ "$(grep -c . <<<"$help_options")" -ge 10 ] || fail "qent's help lists too few options to be read right: $help_options"
[ "$(grep -c . <<<"$help_formats")" -ge 2 ] || fail "qent run --help names no formats that could be read"
if grep -vqE '^[a-z0-9]+$' <<<"$help_formats"; then fail "qent run --help's formats could not be read: $help_formats"; fi

# compare WHAT GUIDE IN_HELP IN_GUIDE: each of the help's in the guide, and none besides.
compare() {
  local missing unknown
  missing=$(comm -23 <(printf '%s\n' "$3") <(printf '%s\n' "$4") | paste -sd' ')
  unknown=$(comm -13 <(printf '%s\n' "$3") <(printf '%s\n' "$4") | paste -sd' ')
  [ -z "$missing" ] || fail "$2 lacks the $1 $missing of qent's help"
  [ -z "$unknown" ] || fail "$2 names the $1 $unknown, which qent's help does not have"
}

for guide in "$@"; do
  section=$(tr -d '\r' <"$guide" | awk '
    /^(## |[0-9]+\. )The reports and options of / { inside = 1; next }
    inside && /^(## |[0-9]+\. )/ { exit }
    inside { print }')
  if [ -z "$section" ]; then
    fail "$guide has no section on the reports and options of a run"
    continue
  fi
  compare formats "$guide" "$help_formats" "$(grep -oE -- '--format [a-z0-9]+' <<<"$section" | cut -d' ' -f2 | sort -u)"
  compare options "$guide" "$help_options" "$(grep -oE -- '--[a-z][a-z-]*' <<<"$section" | sort -u)"
done
[ "$failed" -eq 0 ] || exit 1
printf 'the guides name the %d formats and %d options of qent run --help and qent --help, and no other\n' \
  "$(grep -c . <<<"$help_formats")" "$(grep -c . <<<"$help_options")"

#!/usr/bin/env bash
# Pastes the commands of the README's "Using the command line" section into one shell, in their
# order, as a reader would from the top of a clone, with this build's qent; checks the exit code
# that each command's comment gives, and that the clone is as clean afterwards as before.
#
#   qent_readme_check.sh SOURCE_DIR QENT
set -uo pipefail
source_dir=$1
qent=$2
cd "$source_dir" || exit 1

commands=$(awk '/^## Using the command line/ { section = 1; next }
                /^## / { section = 0 }
                section && /^```sh$/ { block = 1; next }
                section && /^```$/ { block = 0; next }
                section && block' README.md)
[ -n "$commands" ] || { echo "no commands in the README's command-line section"; exit 1; }

clean_state() { git -C "$source_dir" status --porcelain --untracked-files=all 2>/dev/null; }
in_git=false
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
before=$(clean_state)

script=$(mktemp)
trap 'rm -f "$script"' EXIT
# The script's own text, written as it stands: its $ are for the script to expand.
# shellcheck disable=SC2016
{
  echo 'failed=0'
  printf '%s\n' 'expect() { [ "$1" = "$2" ] || { printf "README: exit %s, the README says %s: %s\n" "$1" "$2" "$3"; failed=1; }; }'
  while IFS= read -r line; do
    printf 'printf "\\n$ %%s\\n" %q\n' "$line"
    printf '%s\n' "${line//build\/native\/bin\/qent/$qent}"
    if [[ $line =~ \#.*exit\ ([0-9]+) ]]; then
      printf 'expect $? %s %q\n' "${BASH_REMATCH[1]}" "$line"
    elif [[ $line == *'$Q '* ]]; then
      printf 'echo "README: a qent command without its exit code: %s"; failed=1\n' "${line//\"/}"
    fi
  done <<<"$commands"
  echo 'exit $failed'
} >"$script"

env -u QENT_ACP -u QENT_MACHINE_SETTINGS -u QENT_USER_SETTINGS -u QENT_SYSLOG bash "$script"
status=$?

if $in_git; then
  after=$(clean_state)
  if [ "$before" != "$after" ]; then
    printf 'the README commands changed the clone:\n%s\n' "$(diff <(echo "$before") <(echo "$after"))"
    status=1
  fi
else
  echo "not a git work tree: whether the clone stays clean is not checked"
fi
exit $status

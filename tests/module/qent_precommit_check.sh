#!/usr/bin/env bash
# Runs the repository's pre-commit hook with `pre-commit try-repo`, as a team that adopts it would,
# on a scratch git repository of the example project with a qent.toml, this build's qent on the PATH.
# A commit's files alone are checked: a task file that breaks its unit fails the hook, its mend and
# a file of no unit pass it, and without a qent.toml the hook fails and says why.
#
#   qent_precommit_check.sh SOURCE_DIR QENT
set -euo pipefail
source_dir=$1
qent=$(realpath "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/qent-precommit.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Nothing of the user's: a home, a pre-commit cache and settings stores of the test's own.
export HOME=$work/home PRE_COMMIT_HOME=$work/cache
export QENT_MACHINE_SETTINGS=$work/machine.ini QENT_USER_SETTINGS=$work/user.ini QENT_SYSLOG=$work/EngSystem.log
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=qent GIT_AUTHOR_EMAIL=qent@example.invalid
export GIT_COMMITTER_NAME=qent GIT_COMMITTER_EMAIL=qent@example.invalid
mkdir -p "$HOME" "$work/bin"
ln -s "$qent" "$work/bin/qent"
export PATH=$work/bin:$PATH

failed=0
# expect CODE PATTERN ARGS...: pre-commit's exit code, and a line of its output.
expect() {
  local code=$1 pattern=$2 out status=0
  shift 2
  out=$("$@" 2>&1) || status=$?
  printf '$ %s -> %s\n%s\n' "$*" "$status" "$out"
  if [ "$status" != "$code" ] || ! grep -Eq -- "$pattern" <<<"$out"; then
    printf 'FAILED: exit %s (expected %s), or no line matches %s\n' "$status" "$code" "$pattern"
    failed=1
  fi
}

# The hook's repository: its .pre-commit-hooks.yaml, committed, as pre-commit clones it.
hooks=$work/hooks
git init -q "$hooks"
cp "$source_dir/.pre-commit-hooks.yaml" "$hooks/"
git -C "$hooks" add .pre-commit-hooks.yaml
git -C "$hooks" commit -qm hooks

plant=$work/plant
git init -q "$plant"
cp -R "$source_dir/examples/project" "$plant/project"
printf 'ini = "project/Plant.ini"\nnodes = "project/nodes.txt"\nproject = "project"\n' >"$plant/qent.toml"
printf 'notes\n' >"$plant/README.md"
git -C "$plant" add -A
git -C "$plant" commit -qm plant
cd "$plant"

expect 1 'Slow' pre-commit try-repo "$hooks" qent --files project/C/Plant/R/Press/Slow.set
expect 1 '1 of 18 units' pre-commit try-repo "$hooks" qent --verbose --files project/C/Plant/R/Press/Slow.set
expect 0 '^qent\.+Passed' pre-commit try-repo "$hooks" qent --files project/C/Plant/R/Press/Fast.set
expect 0 '^qent\.+\(no files to check\)Skipped' pre-commit try-repo "$hooks" qent --files README.md
# A commit that mends Slow's interval: the staged file alone is checked, and passes.
printf 'TYPE := CYCLIC;\r\nINTERVAL := T#10ms;\r\n' >project/C/Plant/R/Press/Slow.set
git add project/C/Plant/R/Press/Slow.set
expect 0 '^qent\.+Passed' pre-commit try-repo "$hooks" qent
# The whole project when its node list changes: the other errors fail the hook.
printf '\r\n' >>project/nodes.txt
git add project/nodes.txt
expect 1 ' ([0-9]+) of \1 units' pre-commit try-repo "$hooks" qent --verbose
git rm -q --cached qent.toml
rm qent.toml
expect 1 'no project file \(qent.toml\) was found' pre-commit try-repo "$hooks" qent --files project/C/Plant/R/Press/Fast.set

exit "$failed"

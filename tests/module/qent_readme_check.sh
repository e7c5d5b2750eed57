#!/usr/bin/env bash
# Pastes the commands of the README's "The project format" and "Using the command line" sections
# into one shell, in their order, as a reader would from the top of a clone after ./dev demo: in a
# fresh folder laid out as such a clone, with the bundled examples and this build's qent and
# libraries where ./dev demo puts its build (build/release-native/bin), the commands as they stand.
# Checks the exit code that each command's comment gives, and that neither that folder nor this
# clone is changed. Then runs the command-line section's GitHub Actions step as a build server
# would in a fresh clone.
#
#   qent_readme_check.sh SOURCE_DIR QENT
set -uo pipefail
source_dir=$1
qent=$2
cd "$source_dir" || exit 1
# Where the README's walkthrough takes qent from: the build that ./dev demo makes.
demo_bin=build/release-native/bin

commands=$(awk '/^## (The project format|Using the command line)/ { section = 1; next }
                /^## / { section = 0 }
                section && /^```sh$/ { block = 1; next }
                section && /^```$/ { block = 0; next }
                section && block' README.md)
[ -n "$commands" ] || { echo "no commands in the README's project-format and command-line sections"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# make_clone DIR: a folder laid out as a clone's top after ./dev demo, for the commands to run in.
make_clone() {
  mkdir -p "$1/$demo_bin"
  cp -R "$source_dir/examples" "$1/"
  cp -R "$(dirname "$qent")/." "$1/$demo_bin/"
}
# The state of a folder: each file with its bytes' hash.
tree_state() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k2); }

clean_state() { git -C "$source_dir" status --porcelain --untracked-files=all 2>/dev/null; }
in_git=false
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
before=$(clean_state)

script=$work/readme.sh
# The script's own text, written as it stands: its $ are for the script to expand.
# shellcheck disable=SC2016
{
  echo 'failed=0'
  printf '%s\n' 'expect() { [ "$1" = "$2" ] || { printf "README: exit %s, the README says %s: %s\n" "$1" "$2" "$3"; failed=1; }; }'
  while IFS= read -r line; do
    printf 'printf "\\n$ %%s\\n" %q\n' "$line"
    printf '%s\n' "$line"
    if [[ $line =~ \#.*exit\ ([0-9]+) ]]; then
      printf 'expect $? %s %q\n' "${BASH_REMATCH[1]}" "$line"
    elif [[ $line == *'$Q '* || $line == *'bin/qent '* ]]; then
      printf 'echo "README: a qent command without its exit code: %s"; failed=1\n' "${line//\"/}"
    fi
  done <<<"$commands"
  echo 'exit $failed'
} >"$script"

make_clone "$work/demo"
clone_before=$(tree_state "$work/demo")
(cd "$work/demo" && env -u QENT_ACP -u QENT_MACHINE_SETTINGS -u QENT_USER_SETTINGS -u QENT_SYSLOG bash "$script")
status=$?
if [ "$(tree_state "$work/demo")" != "$clone_before" ]; then
  printf 'the README commands changed the clone they ran in:\n%s\n' \
    "$(diff <(echo "$clone_before") <(tree_state "$work/demo"))"
  status=1
fi

# The section's GitHub Actions step: its run: commands as they stand, run as the runner runs them
# (bash -e), in a fresh folder laid out as a clone's top, with the bundled examples and this
# build's qent where the step takes it from; no settings store, as on a fresh build machine.
step=$(awk '/^## Using the command line/ { section = 1; next }
            /^## / { section = 0 }
            section && /^```yaml$/ { block = 1; next }
            section && /^```$/ { block = 0; run = 0; next }
            !(section && block) { next }
            run { match($0, /^ */); if (RLENGTH <= key) { run = 0 } else { print substr($0, key + 3); next } }
            /^ *(- )?run: *[|]$/ { match($0, /^ *(- )?/); key = RLENGTH; run = 1; next }
            /^ *(- )?run: / { sub(/^ *(- )?run: */, ""); print }' README.md)
where=$(grep -o '[^ ]*/bin/qent' <<<"$step" | head -1)
expected=$(grep -o '# exit [0-9]*' <<<"$step" | grep -o '[0-9]*$' | tail -1)
if [ -z "$step" ] || [ -z "$where" ] || [ -z "$expected" ]; then
  printf 'README: no GitHub Actions step with a qent command and its exit code:\n%s\n' "$step"
  status=1
else
  mkdir -p "$work/clone/$(dirname "$where")"
  cp -R "$source_dir/examples" "$work/clone/"
  cp -R "$(dirname "$qent")/." "$work/clone/$(dirname "$where")/"
  printf '%s\n' "$step" >"$work/step.sh"
  printf '\n$ the GitHub Actions step\n%s\n' "$step"
  (cd "$work/clone" && env -u QENT_ACP QENT_MACHINE_SETTINGS="$work/machine.ini" QENT_USER_SETTINGS="$work/user.ini" \
    QENT_SYSLOG="$work/EngSystem.log" bash -e "$work/step.sh") >"$work/out.txt"
  ran=$?
  cat "$work/out.txt"
  fault() { printf 'README: the GitHub Actions step: %s\n' "$1"; status=1; }
  [ "$ran" = "$expected" ] || fault "exit $ran, the README says $expected"
  for report in qent.sarif qent.xml; do
    [ -s "$work/clone/$report" ] || fault "it wrote no $report"
  done
  grep -q '^summary: ' "$work/out.txt" || fault "it printed no text report"
  grep -q '"uri": "examples/project/C/Plant/R/' "$work/clone/qent.sarif" || fault "SARIF does not name files from the clone's top"
  diff -r "$source_dir/examples" "$work/clone/examples" || fault "it changed the clone's files"
fi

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

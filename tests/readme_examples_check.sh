#!/usr/bin/env bash
# Holds the README's section on the project format to the example project as it stands: each
# block whose info string names a file of examples/ (```ini examples/project/Plant.ini) is that
# file's text, every line of which ends in CR LF in the file; the quotes cover the INI file, the
# node list, a settings file and a task file; and the layout block names every folder and file of
# the example.
#
#   readme_examples_check.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
cd "$source_dir" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fault() { printf 'README: %s\n' "$1"; failed=1; }

# Each quote to a file of its own, work/N, and its path to work/N.path; the layout block to
# work/layout.
awk -v work="$work" '
  /^## The project format/ { section = 1; next }
  /^## / { section = 0 }
  !section { next }
  block && /^```$/ { block = 0; close(out); next }
  block { print > out; next }
  /^```[a-z]+ examples\/[^ ]+$/ { n++; out = work "/" n; block = 1; printf "" > out
                                   print $2 > (out ".path"); close(out ".path"); next }
  /^```text$/ && !layout { layout = 1; out = work "/layout"; block = 1; printf "" > out; next }
' README.md

quoted=()
for path_file in "$work"/*.path; do
  [ -e "$path_file" ] || break
  quote=${path_file%.path}
  path=$(cat "$path_file")
  quoted+=("$path")
  if [ ! -f "$path" ]; then
    fault "it quotes $path, which is no file"
    continue
  fi
  # The quote's lines, each ended by CR LF as the example's files end them.
  if ! cmp -s <(sed 's/$/\r/' "$quote") "$path"; then
    fault "the quote of $path differs from the file (the quote shown first, CRs as \\r):"
    diff <(sed 's/$/\\r/' "$quote") <(sed 's/\r$/\\r/' "$path")
  fi
done

[ ${#quoted[@]} -gt 0 ] || fault "the section \"The project format\" quotes no file of examples/"
for kind in '\.ini$' '/nodes\.txt$' '\.SET$' '\.set$'; do
  printf '%s\n' "${quoted[@]}" | grep -q -- "$kind" || fault "the section quotes no file matching $kind"
done

if [ ! -s "$work/layout" ]; then
  fault "the section has no layout block"
else
  while IFS= read -r file; do
    grep -qF -- "$(basename "$file")" "$work/layout" || fault "the layout block does not name $file"
  done < <(find examples/project -type f | sort)
  while IFS= read -r folder; do
    grep -qF -- "$folder/" "$work/layout" || fault "the layout block does not name the folder $folder/"
  done < <(cd examples/project && find C -mindepth 3 -maxdepth 3 -type d | sort)
fi

[ $failed -eq 0 ] && printf 'README: %d quotes match examples/, the layout names every file\n' "${#quoted[@]}"
exit $failed

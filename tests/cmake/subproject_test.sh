#!/usr/bin/env bash
# The project configured as a subproject of another (add_subdirectory): every
# template is packed from the project's own folders and lands beside the
# programs, in the subproject's build folder.
# Usage: tests/cmake/subproject_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/office"
cat >"$work/office/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Office LANGUAGES C CXX)
add_subdirectory("$source_dir" karbonel)
CMAKE
cmake -S "$work/office" -B "$work/build" -G Ninja >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  exit 1
}
# The commands that pack the templates, as the build would run them.
ninja -C "$work/build" -t commands karbonel_templates |
  grep -E '/packtemplate [^ ]+\.(dotx|xltx)( |$)' >"$work/pack.txt" || {
  echo "no template is packed" >&2
  exit 1
}
status=0
while read -r line; do
  read -ra words <<<"$line"
  # ... packtemplate OUTPUT FOLDER...: the output beside the programs, every folder there.
  for ((i = 0; i < ${#words[@]}; i++)); do
    [[ "${words[i]}" == */packtemplate ]] && break
  done
  output="${words[i + 1]}"
  if [[ "$(dirname "$output")" != "$work/build/karbonel" ]]; then
    echo "template packed outside the programs' folder: $output" >&2
    status=1
  fi
  for folder in "${words[@]:i+2}"; do
    if [[ ! -d "$folder" || "$folder" != "$source_dir"/* ]]; then
      echo "$(basename "$output") is packed from a folder that is not the project's: $folder" >&2
      status=1
    fi
  done
done <"$work/pack.txt"
count=$(wc -l <"$work/pack.txt")
expected=$(find "$source_dir/templates/word" "$source_dir/templates/excel" -mindepth 1 -maxdepth 1 \
  -type d \( -name '*.dotx' -o -name '*.xltx' \) | wc -l)
if ((count != expected)); then
  echo "$count templates packed, $expected expected" >&2
  status=1
fi
exit $status

#!/usr/bin/env bash
# Builds help/Help.chm from the pages in help/ (chmcmd from fp-utils, installed here only).
# The built file is kept in the repository, so that running the programs needs no help compiler.
# chmcmd stamps every build with its time, so the file is rebuilt only when the generated
# project differs from the one it was built from (help/Help.chm.sha256).
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sources_hash() {
  python3 help/build.py "$1"
  (cd "$1" && sha256sum $(ls | LC_ALL=C sort)) | sha256sum | cut -d' ' -f1
}
if [ "${1:-}" = "--check" ]; then
  # Whether help/Help.chm was built from the pages as they stand.
  [ "$(sources_hash "$work")" = "$(cat help/Help.chm.sha256 2>/dev/null)" ] && [ -f help/Help.chm ]
  exit
fi
scripts/setup.sh help
hash="$(sources_hash "$work")"
if [ -f help/Help.chm ] && [ "$hash" = "$(cat help/Help.chm.sha256 2>/dev/null)" ]; then exit 0; fi
(cd "$work" && chmcmd Help.hhp >chmcmd.log 2>&1) || { cat "$work/chmcmd.log"; exit 1; }
if grep -Ei "error|warning" "$work/chmcmd.log"; then exit 1; fi
mv "$work/Help.chm" help/Help.chm.tmp && mv help/Help.chm.tmp help/Help.chm
echo "$hash" >help/Help.chm.sha256

#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing).
# Usage: scripts/setup.sh [run|test|bench|fuzz|help]
set -euo pipefail
kind="${1:-run}"
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
          qt6-qpa-plugins fonts-wqy-zenhei qt6-translations-l10n xdg-utils
          libzip-dev libpugixml-dev xchm)
# clang with libFuzzer and its sanitizer runtimes; the tests run the fuzz targets too (.ci/run).
fuzz_packages=(clang libclang-rt-dev)
case "$kind" in
  test)  packages+=(libgtest-dev libgeographiclib-dev libreoffice-writer-nogui libreoffice-calc-nogui
                    poppler-utils python3-ezdxf libchm-bin
                    "${fuzz_packages[@]}") ;;
  # The help compiler (a large package): only where scripts/help.sh builds Help.chm.
  help)  packages+=(python3 fp-utils) ;;
  fuzz)  packages+=("${fuzz_packages[@]}") ;;
  bench) packages+=(libbenchmark-dev libproj-dev proj-bin) ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Runs the command again while it fails because another package manager holds
# its lock (an install or an unattended upgrade running), every 5 s for up to
# lock_wait seconds; any other failure, or the lock held longer, is its own.
lock_wait=300
waiting_for_lock() {
  local err status waited=0
  err="$(mktemp)"
  while true; do
    status=0
    "$@" 2>"$err" || status=$?
    cat "$err" >&2
    if ((status == 0)) || ((waited >= lock_wait)) ||
      ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$err"; then
      rm -f "$err"
      return "$status"
    fi
    echo "setup.sh: another package manager holds its lock; waiting (${waited} s of ${lock_wait} s)" >&2
    sleep 5
    waited=$((waited + 5))
  done
}
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  waiting_for_lock $sudo apt-get update -qq
  waiting_for_lock env DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, apt-get and sleep: it
# waits while another package manager holds the lock, gives up after some
# five minutes of it, and fails at once on any other error.
# Usage: tests/scripts/setup_lock_test.sh SOURCE_DIR
set -euo pipefail
setup="$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)/scripts/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Every package is missing; no sudo is needed.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
# sleep takes no time and is counted.
printf '#!/bin/sh\necho "$@" >>"%s/sleeps"\n' "$work" >"$work/bin/sleep"
# apt-get answers each call from the script in $work/answers, one line a call:
# "lock" (the lock is held), "other" (another error) or "ok"; "ok" once it ends.
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$work/calls"
answer=\$(head -n 1 "$work/answers")
sed -i 1d "$work/answers"
case "\$answer" in
  lock) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
        echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
        exit 100 ;;
  other) echo "E: Unable to locate package nothing-such" >&2; exit 100 ;;
esac
exit 0
STUB
chmod +x "$work/bin/"*

failures=0
# Runs setup.sh with the answers given; checks its exit status and how many
# times apt-get and sleep were called.
check() {
  local name="$1" answers="$2" want_status="$3" want_calls="$4" want_sleeps="$5" status=0
  printf '%s\n' $answers >"$work/answers"
  : >"$work/calls"
  : >"$work/sleeps"
  PATH="$work/bin:$PATH" bash "$setup" run >"$work/out" 2>&1 || status=$?
  local calls sleeps
  calls=$(wc -l <"$work/calls")
  sleeps=$(wc -l <"$work/sleeps")
  if ((status != want_status || calls != want_calls || sleeps != want_sleeps)); then
    echo "$name: status $status, $calls apt-get calls, $sleeps sleeps;" \
      "expected $want_status, $want_calls, $want_sleeps" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}
# The lock held for two tries of the update and one of the install.
check "lock released" "lock lock ok lock ok" 0 5 3
# A lock held for good: about five minutes of waiting (every 5 s), then its error.
check "lock held" "$(printf 'lock %.0s' $(seq 1 70))" 100 61 60
# Another error is not waited for.
check "other error" "ok other" 100 2 0
grep -q "install -y -qq" "$work/calls" || { echo "no install was run" >&2; failures=$((failures + 1)); }
exit $((failures > 0))

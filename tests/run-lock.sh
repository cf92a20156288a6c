#!/usr/bin/env bash
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
# One run at a time in a build folder, for a ctest started on its own as for scripts/test (see
# qor_run_lock in scripts/common.sh).
#   run-lock.sh ctest <build folder>        run by the ctest that calls it before it runs anything
#                                           (run-lock.cmake): takes the folder's lock for that
#                                           ctest and prints the run's token; a ctest of the
#                                           scripts/test run holding it goes on; beside another
#                                           run, says whose and ends that ctest before it writes
#                                           anything, its log included
#   run-lock.sh keep <build folder> <run>   a run's keeper (started by qor_run_lock)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
[ $# -ge 2 ] || { echo "run-lock.sh: ctest or keep, and the build folder" >&2; exit 2; }
action=$1
build=$2

# Whether the ctest only lists or tells: it runs nothing and takes no lock.
only_lists() {
  tr '\0' '\n' <"/proc/$1/cmdline" | grep -qxE -- '-N|--show-only(=.*)?|--print-labels|-h|--help|--version'
}

ctest_run() {
  local ctest=$PPID run holder
  only_lists "$ctest" && return 0
  run=$(qor_process_identity "$ctest")
  # The ctest of the run that holds the lock, or the same ctest reading this twice.
  holder=$(qor_record_value "$build/run.lock" run 2>/dev/null) || holder=""
  if [ -n "$holder" ] && { [ "$holder" = "$run" ] || [ "$holder" = "${QOR_RUN:-}" ]; } && qor_process_alive "$holder"; then
    return 0
  fi
  # ctest reads this script's standard error to its end, which would be the keeper's, and may be
  # ended before it passes it on: what is said goes straight to the ctest's own standard error.
  # Where that cannot be opened, the keeper says nothing and a refusal is left to ctest to pass on.
  local said="/proc/$ctest/fd/2"
  if (: >>"$said") 2>/dev/null; then exec 2>>"$said"; else said=""; qor_keeper_messages=/dev/null; fi
  if ! qor_run_lock "$build" ctest "$run"; then
    # Ended before it writes its log over the log of the run that is going; a ctest reads this
    # file before it opens its log, and has no other way to stop there.
    [ -z "$said" ] || [ "$(cat "/proc/$ctest/comm" 2>/dev/null)" != ctest ] || kill -TERM "$ctest"
    exit 1
  fi
  printf '%s\n' "$QOR_TEST_RUN"
}

case "$action" in
  ctest) [ $# -eq 2 ] || exit 2; ctest_run ;;
  keep) [ $# -eq 3 ] || exit 2; qor_run_keep "$build" "$3" ;;
  *) echo "run-lock.sh: ctest or keep, not '$action'" >&2; exit 2 ;;
esac

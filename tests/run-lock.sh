#!/usr/bin/env bash
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
# One run at a time in a build folder, for a ctest started on its own as for scripts/test (see
# qor_run_lock in scripts/common.sh).
#   run-lock.sh ctest <build folder>        run by the ctest that calls it before it runs anything
#                                           (run-lock.cmake): takes the folder's lock for that
#                                           ctest and prints the run's token; a ctest of the
#                                           scripts/test run holding it goes on; beside another
#                                           run, or in another account's checkout, says why and
#                                           fails, and that ctest stops before it writes anything,
#                                           its log included
#   run-lock.sh keep <build folder> <run>   a run's keeper (started by qor_run_lock)
#   run-lock.sh refused                     fails: the command that stops a refused ctest
#                                           (run-lock.cmake)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
[ "${1:-}" != refused ] || exit 1
[ $# -ge 2 ] || { echo "run-lock.sh: ctest or keep, and the build folder" >&2; exit 2; }
action=$1
build=$2

# Whether the ctest only tells (its help or version), which it does before it reads this file or
# writes anything.
only_tells() {
  tr '\0' '\n' <"/proc/$1/cmdline" | grep -qxE -- '-h|--help|--version'
}

# Whether the ctest only lists (its tests or labels): it runs nothing, but opens its log as a run
# does, and at its end puts its own over the last run's.
only_lists() {
  tr '\0' '\n' <"/proc/$1/cmdline" | grep -qxE -- '-N|--show-only(=.*)?|--print-labels'
}

ctest_run() {
  local ctest=$PPID run holder
  only_tells "$ctest" && return 0
  run=$(qor_process_identity "$ctest")
  # The ctest of the run that holds the lock, or the same ctest reading this twice.
  holder=$(qor_record_value "$build/run.lock" run 2>/dev/null) || holder=""
  if [ -n "$holder" ] && { [ "$holder" = "$run" ] || [ "$holder" = "${QOR_RUN:-}" ]; } && qor_process_alive "$holder"; then
    return 0
  fi
  # ctest reads this script's standard error to its end, which would be the keeper's: the keeper
  # speaks straight to the ctest's own standard error, or, where that cannot be opened (a socket),
  # not at all.
  qor_keeper_messages="/proc/$ctest/fd/2"
  (: >>"$qor_keeper_messages") 2>/dev/null || qor_keeper_messages=/dev/null
  # A listing is a run as short as its listing: beside a run it would write over that run's log,
  # so it is refused as a run is; alone, the last run's log is given back once it has ended.
  ! only_lists "$ctest" || export QOR_RUN_KEEP_LOG="$build/Testing/Temporary/LastTest.log"
  # A member of a group that shares the checkout is refused as the scripts refuse them: the run
  # would write the owner's lock, results and log as the member's.
  (qor_own_checkout "$build" ctest) && qor_run_lock "$build" ctest "$run" uses || refuse
  [ -z "${QOR_RUN_KEEP_LOG:-}" ] || keep_log "$QOR_RUN_KEEP_LOG"
  printf '%s\n' "$QOR_TEST_RUN"
}

# keep_log <log>: a second name for the last run's log, which the keeper gives back its own once the
# listing has ended (qor_run_keep).
keep_log() {
  [ -f "$1" ] && [ ! -L "$1" ] || return 0
  ln -f -- "$1" "$1.kept" 2>/dev/null || true
}

# refuse: what was said goes through ctest itself, whatever its standard error is; this script
# fails, and ctest stops before it runs or writes anything (run-lock.cmake).
refuse() { exit 1; }

case "$action" in
  ctest) [ $# -eq 2 ] || exit 2; ctest_run ;;
  keep) [ $# -eq 3 ] || exit 2; qor_run_keep "$build" "$3" ;;
  *) echo "run-lock.sh: ctest or keep, not '$action'" >&2; exit 2 ;;
esac

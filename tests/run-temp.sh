#!/usr/bin/env bash
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
# The temporary folder of a test run: every test program's TMPDIR, so that what a program leaves
# behind (one stopped by its time limit, say) goes with the run, not into /tmp for good.
#   run-temp.sh start <build folder>            makes the run's folder, named in <build>/test-temp
#   run-temp.sh in <build folder> <command…>    runs the command with TMPDIR the run's folder
#   run-temp.sh stop <build folder>             removes the run's folder with everything in it
# Each run's folder is made new, under a random name no other account can take first (mktemp, in
# TMPDIR or /tmp). It is the tester's: others may pass through it to a folder handed to them (the
# tests that run as the user nobody, and the test server that runs as postgres when root runs the
# tests), but may neither list it nor make anything in it (0711).
# The record (<build>/test-temp) names the folder, the run that made it (the ctest that started
# this, by process id and start time) and the token of the folder's mark. A run still going is
# never touched: another start says so and stops. Whatever a run that has ended left, such as the
# read-only tree of a program killed half-way, goes at the next start; but only a folder the
# record's token proves a run made is ever removed, whatever the record names, and removing never
# follows a link. A test server still running in it is stopped first.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
usage_error() {
  echo "run-temp.sh: $1" >&2
  echo "Usage: run-temp.sh start|stop BUILD_FOLDER, or run-temp.sh in BUILD_FOLDER COMMAND…" >&2
  exit 2
}
[ $# -ge 2 ] || usage_error "an action and the build folder"
action=$1
build=$2
shift 2
record="$build/test-temp"

# The run's folder as the record names it, when a run of this user's made it.
recorded() {
  local folder
  [ -f "$record" ] && [ ! -L "$record" ] || return 1
  folder=$(qor_record_value "$record" folder) || return 1
  qor_made_by "$folder" "$(qor_record_value "$record" token)" 'qor-tests.*' || return 1
  printf '%s\n' "$folder"
}

# A test server of a run that ended without stopping it (killed with its ctest) runs from a
# folder in the run's folder: stopped first, since a server whose data folder is gone is beyond
# pg_ctl. So is any other cluster a test made there (the demo's, deeper down), and the socket's
# folder in /tmp of one that the run's end has ended already goes with it.
stop_servers_in() {
  local data
  while IFS= read -r -d '' data; do
    [ -f "$data/PG_VERSION" ] || continue
    qor_pg_stop "$(dirname -- "$data")" immediate || { echo "run-temp.sh: $1 is kept with that server" >&2; return 1; }
  done < <(find "$1" -type d -name data -print0 2>/dev/null)
}

# Every folder in the run's folder gets its owner's rights back first: a test may take them away
# and one killed half-way cannot give them back. Links are neither followed nor changed.
remove() {
  local folder run
  run=$(qor_record_value "$record" run 2>/dev/null) || run=""
  if qor_other_run "$run" "$(qor_record_value "$record" script 2>/dev/null || true)"; then
    echo "run-temp.sh: $record is of a test run still going (ctest, process ${run%%:*}); it is left alone" >&2
    return 1
  fi
  if folder=$(recorded); then
    stop_servers_in "$folder" || return 1
    find "$folder" -type d ! -perm -u=rwx -exec chmod u+rwx -- {} \; 2>/dev/null || true
    rm -rf -- "$folder" || { echo "run-temp.sh: $folder could not be removed whole (see above)" >&2; return 1; }
  elif folder=$(qor_record_value "$record" folder 2>/dev/null); then
    echo "run-temp.sh: $record named $folder, which no test run of $(id -un)'s made; it was left alone" >&2
  fi
  rm -f -- "$record"
}

start() {
  local folder token owner
  owner=$(qor_record_value "$record" run 2>/dev/null) || owner=""
  if qor_other_run "$owner" ""; then
    echo "run-temp.sh: a test run is going in $build (ctest, process ${owner%%:*}" \
      "of $(stat -c %U "/proc/${owner%%:*}")); this one does not start, and leaves that one alone." \
      "Wait for it to end, or run the tests in another clone." >&2
    exit 1
  fi
  remove || true
  # From the folder's making to its record's, a signal (Ctrl-C at the terminal, the run's end) would
  # leave a folder no record names, so nothing would remove it: the start is let finish, and the
  # run that is stopping then removes the folder as its own.
  trap '' INT TERM HUP
  owner=$(qor_process_identity "$PPID")
  folder=$(mktemp -d "${TMPDIR:-/tmp}/qor-tests.XXXXXXXXXX")
  chmod 711 -- "$folder"
  token=$(qor_token)
  qor_mark_made "$folder" "$token"
  qor_record_write "$record" "folder=$folder" "token=$token" "run=$owner" "script=${QOR_TEST_RUN:-}" ||
    { rm -rf -- "$folder"; exit 1; }
  echo "run-temp.sh: this run's temporary folder is $folder"
}

run_in() {
  local folder
  [ $# -gt 0 ] || usage_error "in: the command to run"
  folder=$(recorded) || {
    echo "run-temp.sh: $record names no temporary folder of a run; run the tests with ctest (or scripts/test)," \
      "which makes it first" >&2
    exit 1
  }
  TMPDIR=$folder exec "$@"
}

case "$action" in
  start) [ $# -eq 0 ] || usage_error "start takes the build folder alone"; start ;;
  stop) [ $# -eq 0 ] || usage_error "stop takes the build folder alone"; remove ;;
  in) run_in "$@" ;;
  *) usage_error "start, in or stop, not '$action'" ;;
esac

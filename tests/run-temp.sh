#!/usr/bin/env bash
# The temporary folder of a test run: every test program's TMPDIR, so that what a program leaves
# behind (one stopped by its time limit, say) goes with the run, not into /tmp for good.
#   run-temp.sh start <build folder>            makes the run's folder, named in <build>/test-temp
#   run-temp.sh in <build folder> <command…>    runs the command with TMPDIR the run's folder
#   run-temp.sh stop <build folder>             removes the run's folder with everything in it
# Each run's folder is made new, under a random name no other account can take first (mktemp, in
# TMPDIR or /tmp). It is the tester's: others may pass through it to a folder handed to them (the
# tests that run as the user nobody, and the test server that runs as postgres when root runs the
# tests), but may neither list it nor make anything in it (0711). The file that names it is in the
# build folder, which is the tester's own.
# Whatever a run left, such as the read-only tree of a program killed half-way or the folder of a
# run that never reached its end, goes at the next start; removing never follows a link.
set -euo pipefail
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

# The run's folder as the record names it, when that is a real folder of this user's.
recorded() {
  local folder
  [ -f "$record" ] && [ ! -L "$record" ] || return 1
  folder=$(head -n 1 -- "$record")
  [ -n "$folder" ] && [ -d "$folder" ] && [ ! -L "$folder" ] && [ -O "$folder" ] || return 1
  printf '%s\n' "$folder"
}

# Every folder in the run's folder gets its owner's rights back first: a test may take them away
# and one killed half-way cannot give them back. Links are neither followed nor changed.
remove() {
  local folder
  if folder=$(recorded); then
    find "$folder" -type d ! -perm -u=rwx -exec chmod u+rwx -- {} \; 2>/dev/null || true
    rm -rf -- "$folder" || { echo "run-temp.sh: $folder could not be removed whole (see above)" >&2; return 1; }
  fi
  rm -f -- "$record"
}

start() {
  local folder temp
  remove || true
  folder=$(mktemp -d "${TMPDIR:-/tmp}/qor-tests.XXXXXXXXXX")
  chmod 711 -- "$folder"
  temp=$(mktemp "$record.XXXXXX")
  printf '%s\n' "$folder" >"$temp"
  mv -f -- "$temp" "$record"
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

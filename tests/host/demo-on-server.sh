#!/usr/bin/env bash
# The demo on its own database server, as a new user starts it: "scripts/demo --batch --server
# --case" on a fresh demo folder makes the server, copies the demo's data set onto it and enters
# and prints a case there; after "scripts/demo --server stop" (a second stop finds it stopped) the
# next run starts the same server again and enters the next case. The cases are on the server,
# not in the folder's database, until "scripts/demo --server remove" deletes the server and a
# plain run works on the folder again. Before all that, "scripts/demo --help" and runs without a
# display in a copy of the scripts alone, as in a fresh clone.
#   demo-on-server.sh <qorhost program>
set -uo pipefail
host=${1:?the qorhost program}
source "$(dirname "$0")/../../scripts/common.sh"
work=$(mktemp -d /tmp/qor-demo-server-test.XXXXXX)
demo="$work/data/qor-demo"
failures=0

# The cluster as last known, so that one a failed removal left behind goes too; never one the
# caller's environment names.
unset QOR_DEMO_SERVER_HOME QOR_DEMO_SERVER_PORT
cleanup() {
  # shellcheck disable=SC1091
  [ ! -f "$demo/server/env" ] || source "$demo/server/env"
  if [ -n "${QOR_DEMO_SERVER_HOME:-}" ]; then
    qor_pg_stop "$QOR_DEMO_SERVER_HOME" immediate
    rm -rf "$QOR_DEMO_SERVER_HOME"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect <output file> <text>…: each text is a line of the output, or part of one.
expect() {
  local output=$1 text; shift
  for text in "$@"; do grep -qF -- "$text" "$output" || fail "\"$text\" not in $output"; done
}
refuse() {
  local output=$1 text; shift
  for text in "$@"; do ! grep -qF -- "$text" "$output" || fail "\"$text\" in $output"; done
}

run_demo() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u adsini_path -u ADSINI_PATH -u PGPASSFILE \
    -u PGSSLROOTCERT -u APPDATA -u appdata XDG_DATA_HOME="$work/data" QOR_DEMO_HOST="$host" \
    "$root/scripts/demo" "$@"
}

# The usage names every form and each of the host's options, wherever --help stands, and no
# build begins.
clone="$work/clone"
mkdir -p "$clone" && cp -r "$root/scripts" "$clone/"
for asked in --help "--server --batch --help"; do
  # shellcheck disable=SC2086
  "$clone/scripts/demo" $asked >"$work/help.txt" 2>&1 || fail "scripts/demo $asked exited $?"
  expect "$work/help.txt" "scripts/demo [-j N] [qorhost options]" "scripts/demo [-j N] --server" \
    "scripts/demo --server stop" "scripts/demo --server remove" "-j N, --jobs N"
done
for option in $("$host" --help | grep -o -- '--[a-z][a-z-]*' | grep -v -- '^--help' | sort -u); do
  expect "$work/help.txt" "$option"
done
[ ! -e "$clone/build" ] || fail "scripts/demo --help began a build"

# Without a display a run that needs one says so before it builds, wherever the demo's own
# options stand.
for asked in --case "-j 2 --case" "--case --server"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u APPDATA -u appdata XDG_DATA_HOME="$work/data" \
    "$clone/scripts/demo" $asked >"$work/help.txt" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "scripts/demo $asked without a display exited $status"
  expect "$work/help.txt" "demo: no display; use --batch to run without one"
done
[ ! -e "$clone/build" ] || fail "scripts/demo without a display began a build"
[ ! -e "$demo" ] || fail "scripts/demo without a display made $demo"

year=$(date +%Y)
# The demo's own options stand anywhere among the host's.
run_demo --batch --server --case -j 2 >"$work/first.txt" 2>&1 || fail "the first run exited $?"
expect "$work/first.txt" "demo: database server made in" "demo: making the demo folder $demo" \
  "Demo user: Demo, password: " \
  "Copy of the data set of $demo/Bin/data onto 127.0.0.1:" "Copied table Person" \
  "onto 127.0.0.1:" ": done" "Funeral case: $year-0001 (at-need series)" "batch run finished"
[ -s "$demo/Documents/Contract $year-0001.pdf" ] || fail "no contract printed"
grep -qF "ServerType=Remote" "$demo/Bin/ads.ini" || fail "the alias QOR is not a remote alias"

run_demo --server stop >"$work/stop.txt" 2>&1 || fail "the stop exited $?"
expect "$work/stop.txt" "demo: database server stopped"
run_demo --server stop >"$work/stop.txt" 2>&1 || fail "the second stop exited $?"
expect "$work/stop.txt" "demo: the database server was not running"
refuse "$work/stop.txt" "database server stopped"

run_demo --batch --case --jobs=1 --server >"$work/second.txt" 2>&1 || fail "the second run exited $?"
expect "$work/second.txt" "demo: database server started on 127.0.0.1:" \
  "Funeral case: $year-0002 (at-need series)" "batch run finished"
refuse "$work/second.txt" "database server made" "Copy of the data set" "$demo/server/passfile"
[ -s "$demo/Documents/Envelope $year-0002.pdf" ] || fail "no envelope printed"

# The server holds both cases; the folder's own database, copied from, holds none.
source "$demo/server/env"
cases=$(qor_pg_as_server "$(qor_pg_bin)/psql" -At -h "$QOR_DEMO_SERVER_HOME" -p "$QOR_DEMO_SERVER_PORT" \
  -U "$(qor_pg_superuser)" -d qor -c 'SELECT count(*) FROM funeral')
[ "$cases" = 2 ] || fail "the server holds $cases cases, not 2"

# Removed, the server goes with its cluster (a root user's too, outside the demo folder), and the
# next plain run enters the first case of the folder's own data set, which holds none.
home=$QOR_DEMO_SERVER_HOME
run_demo --server remove >"$work/remove.txt" 2>&1 || fail "the removal exited $?"
expect "$work/remove.txt" "demo: database server removed"
[ ! -e "$home" ] || fail "the cluster $home is still there"
[ ! -e "$demo/server" ] || fail "$demo/server is still there"
run_demo --batch --case >"$work/plain.txt" 2>&1 || fail "the run after the removal exited $?"
expect "$work/plain.txt" "Funeral case: $year-0001 (at-need series)" "batch run finished"
refuse "$work/plain.txt" "database server"

if [ "$failures" -ne 0 ]; then
  for run in help first stop second remove plain; do echo "---- $run"; cat "$work/$run.txt"; done
  exit 1
fi
echo "the demo ran twice on its database server, and on its folder once the server was removed"

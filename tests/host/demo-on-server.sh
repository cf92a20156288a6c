#!/usr/bin/env bash
# The demo on its own database server, as a new user starts it: "scripts/demo --batch --server
# --case" on a fresh demo folder makes the server, copies the demo's data set onto it and enters
# and prints a case there; no other account of the computer reaches that server. After
# "scripts/demo --server stop" (a second stop finds it stopped) the next run starts the same
# server again and enters the next case. The cases are on the server, not in the folder's
# database, until "scripts/demo --server remove" copies them back into the folder and deletes the
# server: a plain run then works on the folder with every case, and enters the next number. Before
# all that, in a copy of the scripts alone, as in a fresh clone: each script's --help, a
# mistyped option of the demo and runs without a display, none of which builds or makes anything;
# and a first run that fails, or is killed, once its server has started: the server is stopped, or
# left for "--server stop"; killed at any point of making its server, nothing it started is unknown
# to "--server stop" or stops the next run. The demo folders' paths hold a space, a comma and a letter beyond ASCII.
#   demo-on-server.sh <qorhost program>
set -uo pipefail
host=${1:?the qorhost program}
source "$(dirname "$0")/../../scripts/common.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qor-demo-server-test.XXXXXX")
# The demo folder's path holds a space, a comma and a letter beyond ASCII, as a new user's may
# ("Smith, Jones"): libpq would take a comma in a socket's folder for a list of hosts.
data="$work/dé mo, x"
demo="$data/qor-demo"
# The folder of the runs that fail half-way, and of those killed before their server is recorded.
cut="$work/Smith, Jones"
unrecorded="$work/Doe, Jane é"
# The folder of the runs stopped during their copy.
stopped="$work/stopped, copy é"
failures=0

# The cluster as last known, so that one a failed removal left behind goes too; never one the
# caller's environment names.
unset QOR_DEMO_SERVER_HOME QOR_DEMO_SERVER_PORT
homes=()
load_server() {
  QOR_DEMO_SERVER_HOME=$(qor_record_value "${1:-$demo}/server/env" QOR_DEMO_SERVER_HOME)
  QOR_DEMO_SERVER_PORT=$(qor_record_value "${1:-$demo}/server/env" QOR_DEMO_SERVER_PORT)
  homes+=("$QOR_DEMO_SERVER_HOME")
}
cleanup() {
  local home
  trap '' TERM INT HUP
  [ ! -f "$demo/server/env" ] || load_server
  [ ! -f "$cut/server/env" ] || load_server "$cut"
  [ ! -f "$unrecorded/server/env" ] || load_server "$unrecorded"
  [ ! -f "$stopped/server/env" ] || load_server "$stopped"
  [ ! -f "$work/copy end/server/env" ] || load_server "$work/copy end"
  for home in ${homes[@]+"${homes[@]}"}; do
    [ ! -d "$home/data" ] || qor_pg_stop "$home" immediate
    rm -rf "$home"
  done
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped (the end of a test run that was stopped or killed), the servers go too: a root user's
# are outside the run's temporary folder.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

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
    -u PGSSLROOTCERT -u APPDATA -u appdata XDG_DATA_HOME="$data" QOR_DEMO_HOST="$host" \
    bash "$clone/scripts/demo" "$@"
}

# The demo runs from a copy of the scripts alone, as in a fresh clone, whose path holds "=" as a
# checkout's may ("~/src/a=b"). The runs that go through env hand the script to bash: env takes a
# word that holds "=" for one more setting, wherever it stands.
clone="$work/clone a=b"
# The usage names every form and each of the host's options, wherever --help stands, and no
# build begins.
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

# Each script answers --help with its own usage, at once.
for script in test build pg-cluster; do
  "$clone/scripts/$script" --help >"$work/help.txt" 2>&1 || fail "scripts/$script --help exited $?"
  expect "$work/help.txt" "Usage:" "scripts/$script --help"
done
[ ! -e "$clone/build" ] || fail "a script's --help began a build"

# A host that says what it was given.
printf '#!/bin/sh\necho "host: $*"\n' >"$work/fake-host" && chmod +x "$work/fake-host"

# A mistyped option, or an argument the demo does not take, is refused before anything is built,
# made or started, and the message points at the demo's own help.
for asked in "--server --batch --data $work/fresh --frobnicate" "--server start --batch" "--batch --case --data" \
  "--batch --data=" "--server=start --batch" "--batch --card -5" "--server remove --batch"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$work" QOR_DEMO_HOST="$work/fake-host" \
    bash "$clone/scripts/demo" $asked >"$work/help.txt" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "scripts/demo $asked exited $status"
  expect "$work/help.txt" "Try 'scripts/demo --help'."
  refuse "$work/help.txt" "qorhost" "host: " "database server"
done
expect "$work/help.txt" "--server remove takes no option but --data"
[ ! -e "$clone/build" ] || fail "a mistyped option began a build"
[ ! -e "$work/fresh" ] && [ ! -e "$demo" ] || fail "a mistyped option made a demo folder"

# Every option of the host reaches it through the demo, and a platform that needs no display
# (QT_QPA_PLATFORM) counts as one. (Each run makes its demo folder, where it holds the folder's
# lock: "--data x" one in the work folder.)
cd "$work" || exit 1
for option in $("$host" --help | grep -o -- '--[a-z][a-z-]*' | grep -v -- '^--help' | sort -u); do
  case "$option" in --data | --card | --copy-to-server | --copy-from-server | --folder) value=" x" ;; *) value="" ;; esac
  case "$option" in --case | --card) more=" --batch" ;; --folder) more=" --copy-from-server y" ;; *) more="" ;; esac
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$work" QOR_DEMO_HOST="$work/fake-host" \
    bash "$clone/scripts/demo" $option$value$more --batch >"$work/help.txt" 2>&1 || fail "scripts/demo refused $option"
  expect "$work/help.txt" "host: $option$value"
done
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$work" QOR_DEMO_HOST="$work/fake-host" \
  bash "$clone/scripts/demo" >"$work/help.txt" 2>&1 || fail "scripts/demo with QT_QPA_PLATFORM=offscreen exited $?"
expect "$work/help.txt" "host: "
[ "$(stat -c %a "$demo")" = 700 ] || fail "the demo folder a run made is $(stat -c %a "$demo")"
cd "$OLDPWD" || exit 1

# In a checkout that another account built, the demo says whose its runtime folder is and what to
# do, rather than a bare "Operation not permitted".
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$clone/build/runtime" && chown nobody "$clone/build/runtime"
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR XDG_DATA_HOME="$data" QOR_DEMO_HOST="$work/fake-host" \
    bash "$clone/scripts/demo" --batch >"$work/help.txt" 2>&1 && fail "the demo ran in a checkout another account built"
  expect "$work/help.txt" "demo: $clone/build/runtime belongs to nobody" "Work in a clone of your own"
  refuse "$work/help.txt" "host: "
  rm -rf "$clone/build"
fi

rm -rf "$demo" "$work/x"

# Without a display a run that needs one says so before it builds, wherever the demo's own
# options stand.
for asked in --case "-j 2 --case" "--case --server"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u APPDATA -u appdata XDG_DATA_HOME="$data" \
    bash "$clone/scripts/demo" $asked >"$work/help.txt" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "scripts/demo $asked without a display exited $status"
  expect "$work/help.txt" "demo: no display; use --batch to run without one"
done
# A display that DISPLAY names but that does not answer (the session has ended) is said the same
# way, not left to Qt's abort.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 XDG_DATA_HOME="$data" bash "$clone/scripts/demo" --case >"$work/help.txt" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "scripts/demo with a display that does not answer exited $status"
expect "$work/help.txt" "demo: no display answers at DISPLAY=:97" "use --batch to run without one"
[ ! -e "$clone/build" ] || fail "scripts/demo without a display began a build"
[ ! -e "$demo" ] || fail "scripts/demo without a display made $demo"

# A first run on its server that fails once the server has started (here: no passwords for the
# roles) stops it and removes what it made of it; one killed there (with its process group) leaves
# the server to "--server stop", and the next run makes it again. The host is not reached.
mkdir -p "$work/failing"
cat >"$work/failing/openssl" <<STUB
#!/bin/sh
if [ "\$1" = rand ]; then
  sed -n '1p;5p' "\$(sed -n 's/^QOR_DEMO_SERVER_HOME=//p' "$cut/server/env")/data/postmaster.pid" >"$work/cut.pid"
  [ -z "\${QOR_KILL_DEMO:-}" ] || kill -KILL 0
  exit 1
fi
exec $(command -v openssl) "\$@"
STUB
chmod +x "$work/failing/openssl"
# ended <process id>: whether the process has ended, or does within a minute (a server has removed
# its postmaster.pid, where pg_ctl's stop stops waiting, a moment before it ends).
ended() {
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# cut_run [environment…]: a first run on the server of the folder cut, the server's process id and
# socket folder, as the run left them, in cut_pid and cut_socket.
cut_run() {
  rm -f "$work/cut.pid"
  # (Bash's word that the run was killed is not the test's.)
  { env -u DISPLAY "$@" PATH="$work/failing:$PATH" QOR_DEMO_HOST="$work/fake-host" setsid -w \
    bash "$clone/scripts/demo" --batch --server --data "$cut" >"$work/cut.txt" 2>&1; } 2>/dev/null &&
    fail "a run whose server was not made whole exited 0"
  { read -r cut_pid && read -r cut_socket; } <"$work/cut.pid" || fail "the cut run's server did not start: $(cat "$work/cut.txt")"
  refuse "$work/cut.txt" "host: "
}
cut_run
ended "${cut_pid:-0}" || fail "a first run that failed left its server running"
[ -n "${cut_socket:-}" ] && [ ! -e "$cut_socket" ] || fail "a first run that failed left its socket's folder ${cut_socket:-}"
[ ! -e "$cut/server/env" ] || fail "a first run that failed left a server's state"
cut_run QOR_KILL_DEMO=1
kill -0 "${cut_pid:-0}" 2>/dev/null || fail "the server of the killed run is not running"
run_demo --server stop --data "$cut" >"$work/stop.txt" 2>&1 || fail "the stop after a killed run exited $?"
expect "$work/stop.txt" "demo: database server stopped"
ended "${cut_pid:-0}" || fail "--server stop left the killed run's server running"
[ ! -e "${cut_socket:-/nonexistent}" ] || fail "--server stop left its socket's folder $cut_socket"
# (A folder the host has made before: the stand-in host makes none.)
mkdir -p "$cut/Bin" && : >"$cut/Bin/Security.ini"
env -u DISPLAY QOR_DEMO_HOST="$work/fake-host" bash "$clone/scripts/demo" --batch --server --data "$cut" >"$work/cut.txt" 2>&1 ||
  fail "the run after the killed one exited $?"
expect "$work/cut.txt" "demo: database server made in" "host: --batch --data $cut"
run_demo --server stop --data "$cut" >"$work/stop.txt" 2>&1 || fail "the stop of the cut run's server exited $?"

# A first run killed (with its process group) at any point of making its server leaves nothing
# that --server stop does not know: killed the moment its server has started, before the port is
# recorded, "--server stop" stops that server and removes its socket's folder; killed once initdb
# has made the data folder, with initdb's single-user server still going on it (as when only the
# script is killed and initdb runs on), "--server stop" ends that server, and so does the next run,
# which makes the server whole. The host is not reached.
unrecorded_runs() {
  local stubs="$work/unrecorded-stubs" home pid socket
  home="$unrecorded/server/cluster"
  [ "$(id -u)" -ne 0 ] || home="$(getent passwd postgres | cut -d: -f6)/qor-demo/$(printf %s "$unrecorded" | sha256sum | cut -c1-16)"
  homes+=("$home")
  mkdir -p "$stubs"
  # The first record the run writes once its server has started (a record is written through mktemp).
  cat >"$stubs/mktemp" <<STUB
#!/bin/sh
case "\$1" in "$unrecorded/server/.env."*)
  if [ -f "$home/data/postmaster.pid" ]; then sed -n '1p;5p' "$home/data/postmaster.pid" >"$work/unrecorded.pid"; kill -KILL 0; fi ;;
esac
exec $(command -v mktemp) "\$@"
STUB
  chmod +x "$stubs/mktemp"
  { env -u DISPLAY PATH="$stubs:$PATH" QOR_DEMO_HOST="$work/fake-host" setsid -w \
    bash "$clone/scripts/demo" --batch --server --data "$unrecorded" >"$work/unrecorded.txt" 2>&1; } 2>/dev/null &&
    fail "a run killed once its server started exited 0"
  { read -r pid && read -r socket; } <"$work/unrecorded.pid" || fail "the killed run's server did not start: $(cat "$work/unrecorded.txt")"
  # As a run killed between making a record's temporary file and renaming it leaves it.
  (umask 077 && printf 'QOR_DEMO_SERVER_HOME=%s\n' "$home" >"$unrecorded/server/.env.Xq3zP9")
  run_demo --server stop --data "$unrecorded" >"$work/stop.txt" 2>&1 || fail "the stop after a run killed at its start exited $?"
  expect "$work/stop.txt" "demo: database server stopped"
  [ ! -e "$unrecorded/server/.env.Xq3zP9" ] || fail "--server stop kept the record's temporary file a killed run left"
  ended "${pid:-0}" || fail "--server stop left running the server of a run killed before recording it"
  [ ! -e "${socket:-/nonexistent}" ] || fail "--server stop left the socket's folder $socket of a run killed at its start"
  rm -f "$stubs/mktemp"

  # Killed right after initdb (at the first certificate); a single-user server as initdb runs it.
  printf '#!/bin/sh\n[ "$1" != req ] || kill -KILL 0\nexec %s "$@"\n' "$(command -v openssl)" >"$stubs/openssl"
  chmod +x "$stubs/openssl"
  { env -u DISPLAY PATH="$stubs:$PATH" QOR_DEMO_HOST="$work/fake-host" setsid -w \
    bash "$clone/scripts/demo" --batch --server --data "$unrecorded" >"$work/unrecorded.txt" 2>&1; } 2>/dev/null &&
    fail "a run killed after initdb exited 0"
  [ -f "$home/data/PG_VERSION" ] || fail "the run killed after initdb left no data folder: $(cat "$work/unrecorded.txt")"
  rm -f "$stubs/openssl"
  # (A folder the host has made before: the stand-in host makes none.)
  mkdir -p "$unrecorded/Bin" && : >"$unrecorded/Bin/Security.ini" && mkfifo "$work/single-user"
  for next in "--server stop" "--batch --server"; do
    qor_pg_as_server rm -f "$home/data/postmaster.pid"
    qor_pg_as_server "$(qor_pg_bin)/postgres" --single -D "$home/data" postgres <"$work/single-user" >/dev/null 2>&1 &
    exec {feeding}>"$work/single-user"
    for _ in $(seq 600); do pid=$(sed -n 1p "$home/data/postmaster.pid" 2>/dev/null) && [ -n "$pid" ] && break; sleep 0.1; done
    pid=${pid#-}
    kill -0 "${pid:-0}" 2>/dev/null || fail "no single-user server runs on the killed run's data folder"
    # shellcheck disable=SC2086
    env -u DISPLAY XDG_DATA_HOME="$data" QOR_DEMO_HOST="$work/fake-host" bash "$clone/scripts/demo" $next --data "$unrecorded" \
      >"$work/next.txt" 2>&1 || fail "scripts/demo $next after a run killed in initdb exited $?: $(cat "$work/next.txt")"
    ended "${pid:-0}" || fail "scripts/demo $next left initdb's single-user server running"
    exec {feeding}>&-
    wait "$!" 2>/dev/null
  done
  expect "$work/next.txt" "demo: database server made in" "host: --batch --data $unrecorded"
  run_demo --server stop --data "$unrecorded" >"$work/stop.txt" 2>&1 || fail "the stop of the remade server exited $?"
}
unrecorded_runs

# stopped_copy_run <what> <environment…>: a first run on the server of the folder stopped that
# stops just before its host copies (a stand-in mktemp holds it at the first edit of Security.ini,
# once the server is made), as a job of its own (run: its process id). A second run on the folder
# meanwhile is refused, naming the first. Then the copy is held inside its transaction (a session
# holds pg_class, which every table's making needs) and the run is stopped there as <what> says:
# INT to the whole job, as Ctrl-C at a terminal, TERM to the script alone, or KILL to the script
# alone; the copy is then let go on.
stopped_copy_run() {
  local what=$1 stubs="$work/stopped-stubs" session socket; shift
  mkdir -p "$stubs" && rm -f "$work/paused" "$work/go" "$work/locked"
  cat >"$stubs/mktemp" <<STUB
#!/bin/sh
case "\$1" in "$stopped/Bin/.Security.ini."*)
  if [ ! -e "$work/paused" ]; then
    : >"$work/paused"
    for _ in \$(seq 1200); do [ -e "$work/go" ] && break; sleep 0.1; done
  fi ;;
esac
exec $(command -v mktemp) "\$@"
STUB
  chmod +x "$stubs/mktemp"
  # (As run_demo runs it, but as the job itself: its process id is the script's.)
  set -m
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u adsini_path -u ADSINI_PATH -u PGPASSFILE -u PGSSLROOTCERT \
    -u APPDATA -u appdata PATH="$stubs:$PATH" XDG_DATA_HOME="$data" QOR_DEMO_HOST="$host" \
    bash "$clone/scripts/demo" --batch --server --data "$stopped" >"$work/stopped.txt" 2>&1 &
  run=$!
  set +m
  for _ in $(seq 1200); do [ -e "$work/paused" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.1; done
  [ -e "$work/paused" ] || { fail "the run to stop at its copy did not get there: $(cat "$work/stopped.txt")"; return 1; }
  run_demo --batch --server --data "$stopped" >"$work/second.txt" 2>&1 && fail "a second run on a folder in use exited 0"
  expect "$work/second.txt" "demo: a run is going in $stopped (scripts/demo --batch --server --data $stopped, process $run of $(id -un)"
  load_server "$stopped"
  socket=$(qor_pg_socket "$QOR_DEMO_SERVER_HOME")
  rm -f "$work/session" && mkfifo "$work/session"
  qor_pg_as_server "$(qor_pg_bin)/psql" -X -At -h "$socket" -p "$QOR_DEMO_SERVER_PORT" -U "$(qor_pg_superuser)" -d qor \
    <"$work/session" >"$work/locked" 2>&1 &
  exec {session}>"$work/session"
  echo "BEGIN; LOCK TABLE pg_catalog.pg_class IN EXCLUSIVE MODE; SELECT 'locked';" >&"$session"
  for _ in $(seq 600); do grep -qx locked "$work/locked" && break; sleep 0.1; done
  : >"$work/go"
  for _ in $(seq 1200); do
    [ "$(stopped_sql "SELECT count(*) FROM pg_stat_activity WHERE usename = 'ADSSYS' AND wait_event_type = 'Lock'")" = 1 ] && break
    sleep 0.1
  done
  [ "$(stopped_sql "SELECT count(*) FROM pg_stat_activity WHERE usename = 'ADSSYS' AND wait_event_type = 'Lock'")" = 1 ] ||
    fail "the host's copy did not wait inside its transaction: $(cat "$work/stopped.txt")"
  case "$what" in
    Ctrl-C) kill -INT -- "-$run" ;;
    TERM | KILL) kill "-$what" "$run" ;;
    "host KILL") pkill -KILL -P "$run" -x qorhost ;;
  esac
  echo "ROLLBACK;" >&"$session"
  exec {session}>&-
  wait "$run"
}

# stopped_sql <query>: its answer from the demo's database on the stopped folder's server.
stopped_sql() {
  qor_pg_as_server "$(qor_pg_bin)/psql" -X -At -h "$(qor_pg_socket "$QOR_DEMO_SERVER_HOME")" -p "$QOR_DEMO_SERVER_PORT" \
    -U "$(qor_pg_superuser)" -d qor -c "$1" 2>/dev/null
}

# The tables the copy makes (its own catalogue aside, which a database gets when first opened).
copied_tables() {
  stopped_sql "SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tablename NOT LIKE 'qor\_dd\_%'"
}

# A first run on its server stopped during the copy leaves a demo that the next run finishes:
# killed outright while its host copies, the host finishes the copy and the next run (which waits
# for that host to end) goes on with the data set there; stopped by Ctrl-C, the copy is undone, the
# run ends there with 130, and the next run copies again.
stopped_copies() {
  local status
  run_demo --batch --data "$stopped" >"$work/stopped.txt" 2>&1 || fail "the run making $stopped exited $?"
  stopped_copy_run KILL
  run_demo --batch --server --data "$stopped" >"$work/next.txt" 2>&1 || fail "the run after a run killed in its copy exited $?: $(cat "$work/next.txt")"
  expect "$work/next.txt" "demo: the data set is on the server already" "batch run finished"
  [ -f "$stopped/server/copied" ] || fail "the run after a run killed in its copy did not note the copy"
  run_demo --server remove --data "$stopped" >"$work/remove.txt" 2>&1 || fail "the removal of the stopped folder's server exited $?"

  # Stopped by Ctrl-C, or by TERM to the script alone, the run stops its host, which undoes the
  # copy, and ends when the host has ended: nothing of it goes on after the run or holds the lock.
  for what in Ctrl-C TERM; do
    local expected=130
    [ "$what" = Ctrl-C ] || expected=143
    stopped_copy_run "$what"
    status=$?
    [ "$status" -eq "$expected" ] || fail "a run stopped by $what in its copy exited $status: $(cat "$work/stopped.txt")"
    expect "$work/stopped.txt" "Interrupted: the copy was undone, nothing was changed" \
      "demo: stopped by SIG${what/Ctrl-C/INT} during the copy onto the server" \
      "its database server runs on (scripts/demo --server stop --data \"$stopped\" stops it)"
    refuse "$work/stopped.txt" "batch run finished" "Copy of the data set of $stopped/Bin/data onto 127.0.0.1:$QOR_DEMO_SERVER_PORT/qor: done"
    [ -z "$(qor_lock_users "$stopped/demo.lock" $$)" ] || fail "$(qor_lock_users "$stopped/demo.lock" $$) went on after a run stopped by $what"
    [ "$(copied_tables)" = 0 ] || fail "a copy stopped by $what left $(copied_tables) tables on the server"
    [ ! -e "$stopped/server/copied" ] || fail "a copy stopped by $what was noted as done"
  done
  # The host killed outright during its copy: the run says so, with the signal's status, and the
  # copy, whose transaction never ended, is not there.
  stopped_copy_run "host KILL"
  status=$?
  [ "$status" -eq 137 ] || fail "a run whose host was killed in its copy exited $status: $(cat "$work/stopped.txt")"
  expect "$work/stopped.txt" "demo: the host copying the data set onto the server was ended by SIGKILL;"
  [ "$(copied_tables)" = 0 ] || fail "a copy whose host was killed left $(copied_tables) tables on the server"
  # A setting's temporary file that a run or its host killed while writing it left goes at the next
  # run (the host's and the scripts' have one name pattern).
  (umask 077 && : >"$stopped/Bin/.ads.ini.Xq3zP9")
  run_demo --batch --server --data "$stopped" >"$work/next.txt" 2>&1 || fail "the run after a copy stopped by Ctrl-C exited $?: $(cat "$work/next.txt")"
  expect "$work/next.txt" "Copied table Person" ": done" "batch run finished"
  [ ! -e "$stopped/Bin/.ads.ini.Xq3zP9" ] || fail "a run kept the temporary file of a setting that a killed run left"
  run_demo --server stop --data "$stopped" >"$work/stop.txt" 2>&1 || fail "the stop of the stopped folder's server exited $?"

  # The folder's lock held by what a killed run started, stopped there (kill -STOP): the next run
  # says at once which process holds it, and leaves it alone.
  local holder
  rm -f "$work/holding"
  ( exec {lock}>>"$stopped/demo.lock" && flock "$lock" &&
    printf 'holder=scripts/demo --batch, process 1 of %s, since 00:00:00\nrun=0:0\n' "$(id -un)" >"$stopped/demo.lock" &&
    : >"$work/holding" && exec sleep 600 ) &
  holder=$!
  for _ in $(seq 600); do [ -e "$work/holding" ] && break; sleep 0.1; done
  kill -STOP "$holder"
  for _ in $(seq 600); do [[ "$(cut -d' ' -f3 "/proc/$holder/stat")" == [Tt] ]] && break; sleep 0.1; done
  run_demo --batch --data "$stopped" >"$work/held.txt" 2>&1 && fail "a run on a folder whose lock a stopped process holds exited 0"
  expect "$work/held.txt" "demo: the run in $stopped (scripts/demo --batch, process 1 of $(id -un), since 00:00:00) has ended," \
    "but process $holder (sleep), which it started, holds its lock and is stopped; it is left alone." "kill -CONT $holder"
  refuse "$work/held.txt" "host: " "Logged on"
  kill -CONT "$holder" && kill "$holder" && wait "$holder" 2>/dev/null
}

# A run on its server stopped just as its host's copy ends (the stand-in host says it is done and
# takes the run's stop as a host that had looked for one last before it came: Ctrl-C reaches the
# run, which stops the host, still going then, whatever the load) ends there with the signal's
# status and says where; it does not go on to the host's run. Stopped by Ctrl-C during
# "--server remove"'s copy back, the run says so, changes nothing and offers no command that deletes.
# (The run's stop ends the stand-in's sleep as well: its own kill may find it gone, and says
# nothing then, as its complaint would start with the stand-in's name, "…-host: ".)
copy_end_stops() {
  local folder="$work/copy end" status stub="$work/copy-end-host"
  cat >"$stub" <<STUB
#!/bin/sh
case " \$* " in
  *" --copy-to-server "*)
    echo "Copy of the data set of $folder/Bin/data onto \$4: done"
    sleep 600 &
    trap '' INT
    trap 'kill \$! 2>/dev/null; exit 0' TERM
    : >"$work/copy-ended"
    wait
    exit 1 ;;
  *" --copy-from-server "*)
    echo "Copy of the data set of \$4 into \$6"
    sleep 600 &
    trap 'kill \$! 2>/dev/null; echo "Interrupted: the copy was undone, nothing was changed"; exit 130' INT TERM
    : >"$work/copy-ended"
    wait
    exit 1 ;;
esac
echo "host: \$*"
STUB
  chmod +x "$stub"
  mkdir -p "$folder/Bin" && : >"$folder/Bin/Security.ini"
  for asked in "--batch --server" "--server remove"; do
    rm -f "$work/copy-ended"
    # (As a run whose copy went to its end notes it: the removal copies back then.)
    [ "$asked" != "--server remove" ] || : >"$folder/server/copied"
    set -m
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QOR_DEMO_HOST="$stub" bash "$clone/scripts/demo" $asked --data "$folder" \
      >"$work/copy-end.txt" 2>&1 &
    run=$!
    set +m
    for _ in $(seq 1200); do [ -e "$work/copy-ended" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.1; done
    [ -e "$work/copy-ended" ] || fail "scripts/demo $asked did not reach its copy: $(cat "$work/copy-end.txt")"
    kill -INT -- "-$run"
    wait "$run"
    status=$?
    [ "$status" -eq 130 ] || fail "scripts/demo $asked stopped by Ctrl-C at its copy exited $status: $(cat "$work/copy-end.txt")"
    refuse "$work/copy-end.txt" "host: " "rm -rf" "could not be copied back"
    [ "$asked" != "--batch --server" ] ||
      grep -qF "demo: stopped by SIGINT once the copy onto the server was done; the next run goes on with it; its database server runs on (scripts/demo --server stop --data \"$folder\" stops it)" "$work/copy-end.txt" ||
      fail "a run stopped by Ctrl-C as its copy ended did not say it was done and that its server runs on: $(cat "$work/copy-end.txt")"
  done
  expect "$work/copy-end.txt" "demo: stopped by SIGINT during the copy back from the server: nothing was changed, the server and its data stay"
  [ "$(grep -c . "$work/copy-end.txt")" -le 4 ] || fail "a remove stopped by Ctrl-C said more than where it stopped: $(cat "$work/copy-end.txt")"
  [ -z "$(find "$folder/Bin" -name 'server-copy.*')" ] || fail "a copy back stopped by Ctrl-C left $(find "$folder/Bin" -name 'server-copy.*')"
  [ -f "$folder/server/env" ] || fail "a remove stopped by Ctrl-C removed the server"
  # (Removed without a copy back, which the stand-in host would keep waiting.)
  rm -f "$folder/server/copied"
  run_demo --server remove --data "$folder" >"$work/remove.txt" 2>&1 || fail "the removal of $folder's server exited $?"
}
# Ctrl-C while initdb makes the server's cluster: the run says in one line that it stopped there,
# not initdb's log, exits 130 and leaves nothing of the server.
# TERM to the script alone is obeyed there too, at once: initdb is ended with the run, not waited for.
initdb_stops() {
  local folder="$work/initdb stop" home status signal target expected
  home="$folder/server/cluster"
  [ "$(id -u)" -ne 0 ] || home="$(getent passwd postgres | cut -d: -f6)/qor-demo/$(printf %s "$folder" | sha256sum | cut -c1-16)"
  homes+=("$home")
  for signal in INT TERM; do
    set -m
    env -u DISPLAY QOR_DEMO_HOST="$work/fake-host" bash "$clone/scripts/demo" --batch --server --data "$folder" >"$work/initdb.txt" 2>&1 &
    run=$!
    set +m
    for _ in $(seq 1200); do [ -n "$(qor_pg_processes_in "$home/data")" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.05; done
    target=-$run expected=130
    [ "$signal" = INT ] || target=$run expected=143
    kill -"$signal" -- "$target"
    wait "$run"
    status=$?
    [ "$status" -eq "$expected" ] || fail "a run stopped by SIG$signal in initdb exited $status: $(cat "$work/initdb.txt")"
    expect "$work/initdb.txt" "demo: stopped by SIG$signal while its database server was being made; the next run makes it again"
    [ "$(grep -c . "$work/initdb.txt")" -eq 1 ] ||
      fail "a run stopped by SIG$signal in initdb said more than where it stopped: $(cat "$work/initdb.txt")"
    [ -z "$(qor_pg_processes_in "$home/data")" ] || fail "a run stopped by SIG$signal in initdb left $(qor_pg_processes_in "$home/data")"
    run_demo --server stop --data "$folder" >"$work/stop.txt" 2>&1 || fail "the stop after a run stopped in initdb exited $?"
    expect "$work/stop.txt" "demo: $folder has no database server"
    [ ! -e "$home" ] || fail "a run stopped by SIG$signal in initdb left $home"
  done
  # Obeyed while initdb is going, not once it has ended: here an initdb held by a stand-in runuser
  # (as root runs it) for two minutes, after which it would note that it was let run out.
  [ "$(id -u)" -eq 0 ] || { echo "not root: initdb runs without runuser, and is not held"; return; }
  local stubs="$work/initdb-stubs"
  mkdir -p "$stubs" && rm -f "$work/initdb-held" "$work/initdb-out"
  cat >"$stubs/runuser" <<STUB
#!/bin/sh
case "\$4" in */initdb)
  echo \$\$ >"$work/initdb-held"
  i=0; while [ \$i -lt 1200 ]; do sleep 0.1; i=\$((i + 1)); done
  : >"$work/initdb-out"; exit 1 ;;
esac
exec $(command -v runuser) "\$@"
STUB
  chmod +x "$stubs/runuser"
  env -u DISPLAY PATH="$stubs:$PATH" QOR_DEMO_HOST="$work/fake-host" bash "$clone/scripts/demo" --batch --server --data "$folder" \
    >"$work/initdb.txt" 2>&1 &
  run=$!
  for _ in $(seq 1200); do [ -s "$work/initdb-held" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.05; done
  kill -TERM "$run"
  wait "$run"
  status=$?
  [ "$status" -eq 143 ] || fail "a run stopped by SIGTERM in a held initdb exited $status: $(cat "$work/initdb.txt")"
  expect "$work/initdb.txt" "demo: stopped by SIGTERM while its database server was being made; the next run makes it again"
  ended "$(cat "$work/initdb-held")" && [ ! -e "$work/initdb-out" ] || fail "initdb went on after its run was stopped by SIGTERM"
  run_demo --server stop --data "$folder" >"$work/stop.txt" 2>&1 || fail "the stop after a run stopped in a held initdb exited $?"
}

stopped_copies
copy_end_stops
initdb_stops

# run_demo_piped <output> <argument…>: run_demo with its output read through a pipe, as tee, CI or
# an editor's console reads it; the pipe must end with the run, whatever the run left running (its
# database server): a reader still waiting two minutes after the run ended fails the test.
run_demo_piped() {
  local output=$1 status reader; shift
  rm -f "$work/pipe" && mkfifo "$work/pipe"
  cat <"$work/pipe" >"$output" &
  reader=$!
  run_demo "$@" >"$work/pipe" 2>&1
  status=$?
  if ! timeout 120 tail --pid="$reader" -f /dev/null; then
    fail "the output of scripts/demo $* did not end with the run: something the run left running holds it"
    kill "$reader"
  fi
  wait "$reader"
  rm -f "$work/pipe"
  return "$status"
}

year=$(date +%Y)
# The demo's own options stand anywhere among the host's.
run_demo_piped "$work/first.txt" --batch --server --case -j 2 || fail "the first run exited $?"
expect "$work/first.txt" "demo: database server made in" "demo: making the demo folder $demo" \
  "Demo user: Demo, password: " \
  "Copy of the data set of $demo/Bin/data onto 127.0.0.1:" "Copied table Person" \
  "onto 127.0.0.1:" ": done" "Funeral case: $year-0001 (at-need series)" "batch run finished"
[ -s "$demo/Documents/Contract $year-0001.pdf" ] || fail "no contract printed"
# The password is shown once and kept in demo-password alone, not in the first run's log.
[ "$(stat -c %a "$demo/server/first-run.log")" = 600 ] || fail "the first run's log is $(stat -c %a "$demo/server/first-run.log")"
refuse "$demo/server/first-run.log" "password: "
expect "$demo/server/first-run.log" "batch run finished"
grep -qF "ServerType=Remote" "$demo/Bin/ads.ini" || fail "the alias QOR is not a remote alias"

# No other account of the computer reaches the server: the folder of its socket is closed to it,
# and the superuser's line takes only the system users it names. Without root there is no other
# account to try it with; the modes are checked all the same.
load_server
for folder in "$QOR_DEMO_SERVER_HOME" "$demo/server"; do
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is open to other accounts"
done
if [ "$(id -u)" -eq 0 ]; then
  for user in "$(qor_pg_superuser)" ADSSYS Trevalin; do
    ! setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env -i PATH="$PATH" HOME=/nonexistent \
      "$(qor_pg_bin)/psql" -h "$(qor_pg_socket "$QOR_DEMO_SERVER_HOME")" -p "$QOR_DEMO_SERVER_PORT" -U "$user" -d qor -c 'SELECT 1' \
      >"$work/other.txt" 2>&1 || fail "the user nobody connected to the demo's server as $user"
  done
else
  echo "not root: no other account to try the demo's server with; the modes of its folders were checked"
fi

# The psql lines of docs/server.md, as they stand, reach the server as the data role and as the
# superuser, though the demo folder's path holds a space, a comma and a letter beyond ASCII (each
# psql runs one query; a root user runs the superuser's as postgres, as the text says).
documented_psql() {
  local lines
  lines=$(awk '/^## The demo.s server/ { inside = 1 } inside && /^```sh$/ { code = 1; next } code && /^```$/ { code = 0; next }
    code' "$root/docs/server.md")
  grep -qx 'demo=~/.local/share/qor-demo' <<<"$lines" || fail "the psql lines of docs/server.md do not start from the demo folder"
  lines=$(grep -vx 'demo=~/.local/share/qor-demo' <<<"$lines")
  # (From a folder the server's user may enter, as a root user runs them.)
  QOR_DOC_DEMO=$demo QOR_PSQL="$(qor_pg_bin)/psql" bash -c 'cd / && demo=$QOR_DOC_DEMO
    psql() {
      if [ "$(id -u)" -eq 0 ] && [ "$1" = -h ]; then runuser -u postgres -- "$QOR_PSQL" -X "$@" -Atc "SELECT current_user"
      else "$QOR_PSQL" -X "$@" -Atc "SELECT current_user"; fi
    }
    '"$lines" >"$work/psql.txt" 2>&1 || fail "the psql lines of docs/server.md failed: $(cat "$work/psql.txt")"
  [ "$(cat "$work/psql.txt")" = "Trevalin"$'\n'"$(qor_pg_superuser)" ] || fail "the psql lines of docs/server.md said: $(cat "$work/psql.txt")"
}
documented_psql

run_demo --server stop >"$work/stop.txt" 2>&1 || fail "the stop exited $?"
expect "$work/stop.txt" "demo: database server stopped"
run_demo --server stop >"$work/stop.txt" 2>&1 || fail "the second stop exited $?"
expect "$work/stop.txt" "demo: the database server was not running"
refuse "$work/stop.txt" "database server stopped"

# A plain run starts the stopped server too, and its output ends with it.
run_demo_piped "$work/second.txt" --batch --case --jobs=1 || fail "the second run exited $?"
expect "$work/second.txt" "demo: database server started on 127.0.0.1:" \
  "Funeral case: $year-0002 (at-need series)" "batch run finished"
refuse "$work/second.txt" "database server made" "Copy of the data set" "$demo/server/passfile"
[ -s "$demo/Documents/Envelope $year-0002.pdf" ] || fail "no envelope printed"

# The server holds both cases; the folder's own database, copied from, holds none.
load_server
cases=$(qor_pg_as_server "$(qor_pg_bin)/psql" -At -h "$(qor_pg_socket "$QOR_DEMO_SERVER_HOME")" -p "$QOR_DEMO_SERVER_PORT" \
  -U "$(qor_pg_superuser)" -d qor -c 'SELECT count(*) FROM funeral')
[ "$cases" = 2 ] || fail "the server holds $cases cases, not 2"

# Removed, the server's data set comes back into the folder first, and the server goes with its
# cluster (a root user's too, outside the demo folder). The next plain run works on the copy, with
# no hand edit: it finds the two cases entered on the server and enters the third.
home=$QOR_DEMO_SERVER_HOME
run_demo --server remove >"$work/remove.txt" 2>&1 || fail "the removal exited $?"
expect "$work/remove.txt" "Copy of the data set of 127.0.0.1:" "demo: the server's data set is in $demo/Bin/data again" \
  "demo: database server removed" "demo: the alias QOR names $demo/Bin/data again"
[ ! -e "$home" ] || fail "the cluster $home is still there"
[ ! -e "$demo/server" ] || fail "$demo/server is still there"
[ -f "$demo/Bin/data-before-server/qor.add" ] || fail "the data set from before the server was not kept"
! grep -qiE '^(PassFile|CAFile)=' "$demo/Bin/Security.ini" || fail "Security.ini still names the removed server's files"
run_demo --batch --case >"$work/plain.txt" 2>&1 || fail "the run after the removal exited $?"
expect "$work/plain.txt" "Funeral case: $year-0003 (at-need series)" "batch run finished" "Funeral: 2 records"
refuse "$work/plain.txt" "database server" "$year-0001 (2)"
[ -s "$demo/Documents/Contract $year-0003.pdf" ] || fail "no contract of the third case printed"

if [ "$failures" -ne 0 ]; then
  for run in help first stop second remove plain; do echo "---- $run"; cat "$work/$run.txt"; done
  exit 1
fi
echo "the demo ran twice on its database server, and on its folder once the server was removed"

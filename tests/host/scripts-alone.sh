#!/usr/bin/env bash
# The scripts as a new user meets them, in a copy of the scripts alone, as in a fresh clone, with
# cmake and ctest stood in for by programs that say what they were given: each script's --help;
# a mistake in the options of scripts/test and scripts/build answered before anything is
# installed, configured or built, and the options in any order; a test run that is interrupted
# (Ctrl-C, TERM or HUP) stops at once, stops the test server it started and removes its temporary
# folder, and a second run in the same checkout, or a plain ctest, leaves a run that is going alone;
# a run killed outright, or one with a leftover, ends everything it started and holds no lock after
# it; a run at a terminal under `stty tostop` prints and stops on Ctrl-C; a run exits non-zero when
# its tests or its clean-up fail; the run's temporary folder, made new for each run, removed
# whatever a killed program left in it, and nothing else whatever its record names. The copy's
# path holds a space, a letter beyond ASCII and "=" (which env takes for a setting: a script run
# through env is handed to bash).
# What runs as another account (as root: the user nobody, and the servers as postgres) is a copy in
# a folder that account reaches, wherever the checkout and TMPDIR are.
#   scripts-alone.sh [process guard]
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
reachable=${TMPDIR:-/tmp}
[ "$(id -u)" -ne 0 ] || reachable=/tmp
# The copy is a checkout the build could take, whatever letters TMPDIR holds.
work_folder=$reachable
! qor_path_untakable "$work_folder" >/dev/null || work_folder=/tmp
work=$(mktemp -d "$work_folder/qor-scripts-test.XXXXXX")
# The stand-in runs' temporary folders, with their servers: a path with a space, a quote, a comma
# and a letter beyond ASCII, longer than a socket's path may be (the system takes 107 bytes).
servers=$(mktemp -d "$reachable/qé 'x, $(printf 'l%.0s' {1..100}).XXXXXX")
failures=0
clone="$work/clé o=ne"
cleanup() {
  local home
  for home in "$servers"/qor-tests.*/qor-test-server.*; do
    [ ! -d "$home/data" ] || qor_pg_stop "$home" immediate 2>/dev/null
  done
  chmod -R u+w "$work" "$servers" 2>/dev/null
  rm -rf "$servers"
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() {
  local output=$1 text; shift
  for text in "$@"; do grep -qF -- "$text" "$output" || fail "\"$text\" not in $output"; done
}

# The copy: the scripts and the run's temporary folder's script; setup, cmake and ctest stand-ins
# that log their arguments (cmake makes the build folder it is given, as configuring does).
mkdir -p "$clone/tests" "$work/bin" "$servers"
# As root the servers run as postgres, who must reach their folders.
chmod 711 "$work" "$servers" && cp -r "$root/scripts" "$clone/" && cp "$root/tests/run-temp.sh" "$root/tests/run-lock.sh" "$clone/tests/"
printf '#!/bin/sh\ncase "$1" in -h | --help) exec "%s/scripts/setup" "$@" ;; esac\necho "setup $*" >>"%s/calls"\n' \
  "$root" "$work" >"$clone/scripts/setup"
printf '#!/bin/sh\necho "cmake $*" >>"%s/calls"\n[ "$3" != -B ] || { mkdir -p "$4" && : >"$4/build.ninja"; }\n' "$work" \
  >"$work/bin/cmake"
# As the run's fixtures would: its temporary folder and its server (in a folder the test's
# cleanup knows, as TMPDIR), then, for a long run, a test that says when it ends on its own; with
# QOR_STUB_LEFTOVER, a program that would outlive the run (in a session of its own, as a daemon
# runs); with QOR_STUB_STATUS, that status, as a run with failed tests. It says whether it was
# handed the run's lock, and says it runs on its standard output, as ctest does.
real_ctest=$(command -v ctest)
cat >"$work/bin/ctest" <<STUB
#!/bin/sh
echo "ctest \$*" >>"$work/calls"
! ls -l /proc/\$\$/fd | grep -q '/run\.lock\$' || : >"$work/held-lock"
echo "stand-in ctest: running"
if [ -n "\${QOR_STUB_RUN:-}" ]; then
  "\$PWD/../tests/run-temp.sh" start "\$PWD" >/dev/null &&
    "\$PWD/../tests/run-temp.sh" in "\$PWD" "\$PWD/../scripts/pg-cluster" start "\$PWD/test-server" >/dev/null || exit 1
  [ -z "\${QOR_STUB_LEFTOVER:-}" ] || { setsid sleep 600 </dev/null >/dev/null 2>&1 & echo \$! >"$work/leftover"; }
  # With QOR_STUB_DEEP, a cluster of its own deeper in the run's folder, as the demo's test makes one.
  [ -z "\${QOR_STUB_DEEP:-}" ] || "\$PWD/../tests/run-temp.sh" in "\$PWD" bash "$work/deep-cluster.sh" || exit 1
  : >"$work/started"
  [ "\$QOR_STUB_RUN" != long ] || { sleep 60 && : >"$work/finished"; }
fi
exit \${QOR_STUB_STATUS:-0}
STUB
cat >"$work/deep-cluster.sh" <<DEEP
source "$clone/scripts/common.sh"
home="\$TMPDIR/demo folder/server/cluster"
mkdir -p "\$home" && chmod 700 "\$home"
[ "\$(id -u)" -ne 0 ] || chown postgres: "\$home"
qor_pg_init "\$home" 1 && qor_pg_start "\$home" >/dev/null && qor_pg_socket "\$home" >"$work/deep-socket"
DEEP
chmod +x "$clone/scripts/setup" "$work/bin/cmake" "$work/bin/ctest"
export PATH="$work/bin:$PATH"

# Run with sh too, as a new user may: each starts again under bash.
for script in test build pg-cluster setup bench; do
  for shell in "" sh; do
    $shell "$clone/scripts/$script" --help >"$work/out.txt" 2>&1 || fail "$shell scripts/$script --help exited $?"
    expect "$work/out.txt" "Usage:" "scripts/$script --help"
  done
done
"$clone/scripts/bench" -h >"$work/out.txt" 2>&1 || fail "scripts/bench -h exited $?"
expect "$work/out.txt" "Usage:"
[ ! -e "$work/calls" ] || fail "a script's --help ran $(cat "$work/calls")"

# Each mistake: exit 2, one line that names it and one that says where to look, nothing called.
while IFS='|' read -r script arguments said; do
  rm -f "$work/calls"
  # shellcheck disable=SC2086
  "$clone/scripts/$script" $arguments >"$work/out.txt" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "scripts/$script $arguments exited $status"
  expect "$work/out.txt" "$script: $said" "Try 'scripts/$script --help'."
  [ ! -e "$work/calls" ] || fail "scripts/$script $arguments ran $(cat "$work/calls")"
done <<'MISTAKES'
test|--sanitise|unknown option '--sanitise'
test|--frobnicate|unknown option '--frobnicate'
test|stray|unexpected argument 'stray'
test|-R|-R needs a value
test|-j 3 -R --sanitize|-R needs a value, not '--sanitize'
test|--tests-regex=|--tests-regex needs a value
test|-j|-j needs a number of jobs
test|-j x|the number of jobs must be a whole number from 1, not 'x'
test|-j0|the number of jobs must be a whole number from 1, not '0'
test|--timeout 60|unknown option '--timeout'
build|--frobnicate|unknown option '--frobnicate'
build|stray|unexpected argument 'stray'
build|--target|--target needs a value
build|--target=|--target needs a value
build|--sanitise|unknown option '--sanitise'
build|-j|-j needs a number of jobs
build|--jobs=0|the number of jobs must be a whole number from 1, not '0'
build|-j0|the number of jobs must be a whole number from 1, not '0'
bench|-r x -d y|-r takes a number of rounds from 1, not 'x'
bench|-r 2 -d 1x|-d takes a delay in whole milliseconds, not '1x'
bench|-r0|-r takes a number of rounds from 1, not '0'
bench|-f|-f needs a value
bench|-f (|-f takes a regular expression, and '(' is none
bench|--frobnicate|unknown option '--frobnicate'
bench|stray|unexpected argument 'stray'
MISTAKES
[ ! -e "$clone/build" ] && [ ! -e "$clone/build-sanitize" ] && [ ! -e "$clone/build-release" ] ||
  fail "a mistyped option made a build folder"

# The options in any order: --sanitize after -j still builds and runs with the sanitizers, and
# what goes to ctest goes as it was given.
rm -f "$work/calls"
"$clone/scripts/test" -j 3 -R 'db|host' --sanitize --exclude-regex=fuzz >"$work/out.txt" 2>&1 || fail "scripts/test -j 3 … --sanitize exited $?"
expect "$work/calls" "setup" "-B $clone/build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_SANITIZE=ON" \
  "cmake --build $clone/build-sanitize -j 3" "ctest --output-on-failure -j 3 -R db|host --exclude-regex fuzz"
rm -f "$work/calls"
"$clone/scripts/build" --target=qorhost -j2 -t test_host >"$work/out.txt" 2>&1 || fail "scripts/build --target=qorhost … exited $?"
expect "$work/calls" "cmake --build $clone/build --target qorhost -j 2 --target test_host"
"$root/scripts/setup" --frobnicate >"$work/out.txt" 2>&1
[ $? -eq 2 ] || fail "scripts/setup --frobnicate did not exit 2"
expect "$work/out.txt" "setup: unknown option '--frobnicate'" "Try 'scripts/setup --help'."

# A start that fails once its server runs (here: no passwords for the roles) leaves nothing: not the
# server, not its socket's folder, not the cluster's folder with its initdb.log, not the folder it
# was to write the env into.
deep="$servers/failing"
mkdir -p "$deep" "$work/failing" && chmod 711 "$deep"
cat >"$work/failing/openssl" <<STUB
#!/bin/sh
[ "\$1" != rand ] || { sed -n '1p;5p' "$deep"/qor-test-server.*/data/postmaster.pid >"$work/failed-server.pid"; exit 1; }
exec $(command -v openssl) "\$@"
STUB
chmod +x "$work/failing/openssl"
PATH="$work/failing:$PATH" TMPDIR=$deep "$clone/scripts/pg-cluster" start "$work/failed-server" >"$work/out.txt" 2>&1 &&
  fail "a start whose roles were not made exited 0"
{ read -r failed_pid && read -r failed_socket; } <"$work/failed-server.pid" || fail "the failing start's server did not start"
[ -n "${failed_socket:-}" ] && [ ! -e "$failed_socket" ] || fail "a failed start left its socket's folder ${failed_socket:-}"
# (pg_ctl's stop waits until the server has removed its postmaster.pid, a moment before it ends.)
for _ in $(seq 600); do kill -0 "${failed_pid:-0}" 2>/dev/null || break; sleep 0.1; done
! kill -0 "${failed_pid:-0}" 2>/dev/null || fail "a failed start left its server running"
[ -z "$(ls -A "$deep")" ] && [ ! -e "$work/failed-server" ] || fail "a failed start left $(ls -A "$deep") $(ls -d "$work/failed-server" 2>/dev/null)"

# Stopping a test server in a folder that is not there is a mistake, said.
"$clone/scripts/pg-cluster" stop "$work/nonexistent" >"$work/out.txt" 2>&1 && fail "pg-cluster stop of a missing folder exited 0"
expect "$work/out.txt" "pg-cluster: there is no folder $work/nonexistent; nothing was stopped"

# A stand-in run, started as a shell starts a job (a process group of its own, which does not
# ignore Ctrl-C as a command in the background of a script would), once it has made its temporary
# folder and started its server; the run's process id in run, its folder in temp, its server in home.
start_run() {
  rm -f "$work/started" "$work/finished"
  set -m
  QOR_STUB_RUN=long TMPDIR="$servers" "$clone/scripts/test" -j 2 >"$work/run.txt" 2>&1 &
  run=$!
  set +m
  while [ ! -e "$work/started" ] && kill -0 "$run" 2>/dev/null; do sleep 0.2; done
  [ -e "$work/started" ] || fail "the stand-in run did not start its server: $(cat "$work/run.txt")"
  temp=$(qor_record_value "$clone/build/test-temp" folder)
  home=$(qor_record_value "$clone/build/test-server/env" QOR_TEST_SERVER_HOME)
  socket=$(qor_record_value "$clone/build/test-server/env" QOR_TEST_SERVER_SOCKET)
  # Its socket in a short folder of its own, the server's user's alone, whatever TMPDIR is.
  [[ "$socket" == /tmp/qor-pg.* ]] && [ ! -L "$socket" ] && [ "$(stat -c '%a %U' "$socket")" = "700 $(qor_pg_superuser)" ] ||
    fail "the server's socket folder is $socket ($(stat -c '%a %U' "$socket"))"
  # Its dynamic shared memory in its data folder: what an immediate stop leaves there goes with it,
  # where one in /dev/shm would stay for good.
  ! grep -q "/dev/shm/PostgreSQL" "/proc/$(sed -n 1p "$home/data/postmaster.pid")/maps" ||
    fail "the test server keeps its dynamic shared memory in /dev/shm"
}

# the_run_is_whole <what>: the run's temporary folder, its record and its server are there.
the_run_is_whole() {
  [ -d "$temp" ] && [ "$(qor_record_value "$clone/build/test-temp" folder)" = "$temp" ] || fail "$1 removed the run's temporary folder"
  [ -f "$clone/build/test-server/env" ] && qor_pg_running "$home" || fail "$1 stopped the run's server"
}

# While a run is going, a second scripts/test in the same checkout says whose it is and stops at
# once, before it builds; a second ctest's fixtures (run from another process) leave its folder and
# its server alone.
start_run
rm -f "$work/calls"
"$clone/scripts/test" -j 2 -R rtl >"$work/out.txt" 2>&1 && fail "a second run started while one was going"
expect "$work/out.txt" "test: a run is going in $clone/build (scripts/test, process $run of $(id -un)" "it is left alone"
[ ! -e "$work/calls" ] || fail "the second run ran $(cat "$work/calls")"
the_run_is_whole "the second scripts/test"
sh -c '"$@"; exit $?' sh "$clone/tests/run-temp.sh" start "$clone/build" >"$work/out.txt" 2>&1 && fail "a second ctest's start ran"
expect "$work/out.txt" "run-temp.sh: a test run is going in $clone/build"
for fixture in "tests/run-temp.sh stop" "scripts/pg-cluster stop"; do
  folder="$clone/build"
  [ "$fixture" = "tests/run-temp.sh stop" ] || folder="$clone/build/test-server"
  sh -c '"$@"; exit $?' sh "$clone/${fixture% *}" stop "$folder" >"$work/out.txt" 2>&1 && fail "a second ctest's $fixture ran"
  expect "$work/out.txt" "still going"
  the_run_is_whole "a second ctest's $fixture"
done

# Ctrl-C (to the whole job, as a terminal sends it), TERM or HUP (to the script alone, as kill
# sends it) stop the run at once: the long test does not go on to its end, the run's server is
# stopped and its temporary folder removed, and it says so.
for signal in TERM INT HUP; do
  [ "$signal" = TERM ] || start_run
  target=$run
  [ "$signal" != INT ] || target="-$run"
  kill -"$signal" -- "$target"
  wait "$run"
  [ ! -e "$work/finished" ] || fail "after SIG$signal the run went on until its test ended"
  [ ! -e "$clone/build/test-server" ] || fail "the run stopped by SIG$signal left its test server's folder"
  [ ! -e "$socket" ] || fail "the run stopped by SIG$signal left its test server's socket folder"
  ! qor_pg_running "$home" || fail "the run stopped by SIG$signal left its test server running"
  [ ! -e "$temp" ] && [ ! -e "$clone/build/test-temp" ] || fail "the run stopped by SIG$signal left its temporary folder $temp"
  expect "$work/run.txt" "test: stopped by SIG$signal; the run's test server was stopped and its temporary folder removed"
done

# A run killed outright, its script alone or its whole job, ends everything it started: its
# keeper ends the programs that would run on as orphans, stops its server and removes its folder,
# then lets the lock go, and the next run starts.
for killed in "its whole job" "its script alone"; do
  start_run
  stub=$(qor_record_value "$clone/build/test-temp" run)
  target=$run
  [ "$killed" != "its whole job" ] || target="-$run"
  # (Bash's word that its job was killed is not the test's.)
  { kill -KILL -- "$target"; wait "$run"; } 2>/dev/null
  flock -w 120 "$clone/build/run.lock" true || fail "the lock of a run killed with $killed was still held"
  ! qor_process_alive "$stub" || fail "the stand-in ctest of a run killed with $killed runs on"
  [ ! -e "$socket" ] || fail "a run killed with $killed left its server's socket folder"
  ! qor_pg_running "$home" && [ ! -e "$home" ] || fail "a run killed with $killed left its server"
  [ ! -e "$temp" ] && [ ! -e "$clone/build/test-temp" ] && [ ! -e "$clone/build/test-server/env" ] ||
    fail "a run killed with $killed left its temporary folder $temp"
done
# A cluster deeper in the run's folder (the demo's, under its test) that the end of a run killed
# outright has ended leaves no socket's folder in /tmp.
rm -f "$work/deep-socket"
QOR_STUB_DEEP=1 start_run
deep_socket=$(cat "$work/deep-socket")
[ -d "$deep_socket" ] || fail "the deep cluster's socket folder ${deep_socket:-(none)} is not there"
{ kill -KILL -- "-$run"; wait "$run"; } 2>/dev/null
flock -w 120 "$clone/build/run.lock" true || fail "the lock of a run with a deep cluster was still held"
[ -n "$deep_socket" ] && [ ! -e "$deep_socket" ] || fail "a run killed with a deep cluster left its socket's folder $deep_socket"
[ ! -e "$temp" ] || fail "a run killed with a deep cluster left its temporary folder $temp"
start_run
kill -INT -- "-$run"
wait "$run"

# running <pid>: whether the process runs (a leftover ended but not yet reaped by init does not).
running() { qor_process_alive "$(qor_process_identity "$1")"; }

# A run's leftover (here a program in a session of its own) is ended with the run, and the run's
# lock is never handed on, so no leftover could hold it; a run whose tests fail fails, as does a
# run whose clean-up fails (here a stand-in server that does not stop), whose server is said.
QOR_STUB_RUN=short QOR_STUB_LEFTOVER=1 TMPDIR="$servers" "$clone/scripts/test" -j 2 >"$work/out.txt" 2>&1 ||
  fail "a run with a leftover exited $?"
leftover=$(cat "$work/leftover")
! running "$leftover" || { fail "the run's leftover $leftover outlived it"; kill "$leftover"; }
[ ! -e "$work/held-lock" ] || fail "the run's lock was handed to its ctest"
QOR_STUB_STATUS=8 "$clone/scripts/test" -j 2 >"$work/out.txt" 2>&1
status=$?
[ "$status" -eq 8 ] || fail "a run whose tests failed (ctest exited 8) exited $status"
failing="$work/failing"
mkdir -p "$failing" && cp -r "$clone/scripts" "$clone/tests" "$failing/"
printf '#!/bin/sh\ncase "$1" in\n  start) mkdir -p "$2" && echo "QOR_TEST_SERVER_SCRIPT=$QOR_TEST_RUN" >"$2/env" ;;\n  stop) echo "pg-cluster: the stand-in server did not stop" >&2; exit 1 ;;\nesac\n' \
  >"$failing/scripts/pg-cluster"
QOR_STUB_RUN=short TMPDIR="$servers" "$failing/scripts/test" -j 2 >"$work/out.txt" 2>&1 && fail "a run whose clean-up failed exited 0"
expect "$work/out.txt" "pg-cluster: the stand-in server did not stop" "test: what the run started could not all be stopped or removed"

# A plain ctest beside a run, as an editor's test button starts one, says whose run is going and
# stops before it runs or writes anything, the run's log included; a run started beside a plain
# ctest stops at once, before it builds. The ctest's leftover is ended once it ends.
cp "$root/tests/run-lock.cmake" "$clone/tests/"
printf 'include("%s/tests/run-lock.cmake")\n' "$clone" >"$clone/build/CTestCustom.cmake"
cat >"$clone/build/CTestTestfile.cmake" <<'TESTS'
add_test(plain /bin/sh -c [[: >"$QOR_PLAIN/plain-started"; setsid sleep 600 </dev/null >/dev/null 2>&1 &
  echo $! >"$QOR_PLAIN/leftover"; while [ ! -e "$QOR_PLAIN/latch" ]; do sleep 0.1; done]])
TESTS
export QOR_PLAIN=$work
start_run
mkdir -p "$clone/build/Testing/Temporary" && echo "the run's log" >"$clone/build/Testing/Temporary/LastTest.log"
# (Bash's word that the refused ctest was ended is not the test's.)
{ "$real_ctest" --test-dir "$clone/build" >"$work/out.txt" 2>&1; } 2>/dev/null && fail "a plain ctest ran beside a run"
expect "$work/out.txt" "ctest: a run is going in $clone/build (scripts/test, process $run of $(id -un)"
[ ! -e "$work/plain-started" ] || fail "a plain ctest beside a run ran its test"
[ "$(cat "$clone/build/Testing/Temporary/LastTest.log")" = "the run's log" ] || fail "a plain ctest beside a run wrote its log"
the_run_is_whole "a plain ctest"
{ kill -TERM "$run"; wait "$run"; } 2>/dev/null
"$real_ctest" --test-dir "$clone/build" >"$work/ctest.txt" 2>&1 &
plain=$!
while [ ! -e "$work/plain-started" ] && kill -0 "$plain" 2>/dev/null; do sleep 0.1; done
rm -f "$work/calls"
"$clone/scripts/test" -j 2 >"$work/out.txt" 2>&1 && fail "a run started beside a plain ctest"
expect "$work/out.txt" "test: a run is going in $clone/build (ctest, process $plain of $(id -un)"
[ ! -e "$work/calls" ] || fail "a run beside a plain ctest ran $(cat "$work/calls")"
: >"$work/latch"
wait "$plain" || fail "the plain ctest exited $?: $(cat "$work/ctest.txt")"
flock -w 120 "$clone/build/run.lock" true || fail "the lock of a plain ctest that ended was still held"
! running "$(cat "$work/leftover")" || { fail "the plain ctest's leftover outlived it"; kill "$(cat "$work/leftover")"; }
rm -f "$clone/build/CTestCustom.cmake" "$clone/build/CTestTestfile.cmake"

# Under `stty tostop` a run at a terminal prints as it goes and stops on Ctrl-C (in a
# pseudo-terminal of its own, which script makes); it never stops itself by writing.
rm -f "$work/started" "$work/finished"
mkfifo "$work/keys"
# (A job of its own, as start_run's, so that Ctrl-C is not ignored from the start.)
set -m
QOR_CLONE=$clone QOR_STUB_RUN=long TMPDIR="$servers" \
  script -qfec 'stty tostop; "$QOR_CLONE/scripts/test" -j 2' /dev/null <"$work/keys" >"$work/tty.txt" 2>&1 &
terminal=$!
set +m
exec {keys}>"$work/keys"
session=""
while [ -z "$session" ] && kill -0 "$terminal" 2>/dev/null; do
  session=$(pgrep -P "$terminal" | head -n 1) && [ -n "$session" ] || sleep 0.1
done
while [ ! -e "$work/started" ] && kill -0 "$terminal" 2>/dev/null && ! ps -o stat= -s "$session" | grep -q '^T'; do
  sleep 0.2
done
if [ -e "$work/started" ]; then
  printf '\003' >&"$keys"
else
  fail "a run under stty tostop stopped itself: $(ps -o pid,stat,args -s "$session")"
  # shellcheck disable=SC2046
  kill -KILL $(ps -o pid= -s "$session") 2>/dev/null
fi
exec {keys}>&-
wait "$terminal"
expect "$work/tty.txt" "stand-in ctest: running" "test: stopped by SIGINT; the run's test server was stopped"
[ ! -e "$work/finished" ] || fail "Ctrl-C at a terminal under stty tostop did not stop the run"
rm -f "$work/keys"

# A server env whose folder went with a run's temporary folder is no planted one: nothing to say.
mkdir -p "$work/gone-server"
printf 'QOR_TEST_SERVER_HOME=%s\nQOR_TEST_SERVER_TOKEN=0123\n' "$work/gone/qor-test-server.x" >"$work/gone-server/env"
"$clone/scripts/pg-cluster" stop "$work/gone-server" >"$work/out.txt" 2>&1 || fail "the stop of a server gone with its run's folder exited $?"
! grep -q "which no start of" "$work/out.txt" || fail "a server gone with its run's folder was taken for a planted one"
[ ! -e "$work/gone-server/env" ] || fail "the env of a server gone with its run's folder was kept"

# The run's temporary folder, as the tester (as root: the user nobody, since root may remove
# anything): made new for each run, the tester's and closed to others' listing and writing; what
# a killed program left read-only in it, or the folder of a run that never reached its end, does
# not stop the next run, which removes it; a link in it is neither followed nor changed. Each
# start and stop runs from a process of its own that has ended by the next, as ctest's fixtures do.
tester=()
own="$work/own"
mkdir -p "$own/build" "$own/outside" "$own/tests" "$own/scripts" && : >"$own/outside/kept" && chmod 555 "$own/outside"
cp "$root/tests/run-temp.sh" "$own/tests/" && cp "$root/scripts/common.sh" "$root/scripts/pg-cluster" "$own/scripts/"
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$work" && chown -R nobody: "$own"
  tester=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi
as_tester() { "${tester[@]}" env TMPDIR="$own" sh -c '"$@"; exit $?' sh "$@"; }
as_tester "$own/tests/run-temp.sh" start "$own/build" >"$work/out.txt" 2>&1 || fail "the first start exited $?"
first=$(qor_record_value "$own/build/test-temp" folder)
[ "$(stat -c '%a %U' "$first")" = "711 $(stat -c %U "$own")" ] || fail "the run's folder is $(stat -c '%a %U' "$first")"
as_tester "$own/tests/run-temp.sh" in "$own/build" sh -c 'mkdir -p "$TMPDIR/held/deep" && : >"$TMPDIR/held/deep/file" &&
  ln -s "'"$own/outside"'" "$TMPDIR/held/link" && chmod 500 "$TMPDIR/held/deep" "$TMPDIR/held" && echo "in $TMPDIR"' \
  >"$work/out.txt" 2>&1 || fail "a command in the run's folder exited $?"
expect "$work/out.txt" "in $first"
as_tester "$own/tests/run-temp.sh" start "$own/build" >"$work/out.txt" 2>&1 || fail "the start after a killed run exited $?"
second=$(qor_record_value "$own/build/test-temp" folder)
[ ! -e "$first" ] || fail "the killed run's folder $first is still there"
[ "$second" != "$first" ] || fail "the next run took the same folder"
as_tester "$own/tests/run-temp.sh" in "$own/build" sh -c 'mkdir -p "$TMPDIR/held" && chmod 500 "$TMPDIR/held"' || fail "the second run's command exited $?"
as_tester "$own/tests/run-temp.sh" stop "$own/build" >"$work/out.txt" 2>&1 || fail "the stop exited $?"
[ ! -e "$second" ] && [ ! -e "$own/build/test-temp" ] || fail "the stop left $second"
[ "$(stat -c %a "$own/outside")" = 555 ] && [ -e "$own/outside/kept" ] || fail "the removal went through a link"
as_tester "$own/tests/run-temp.sh" in "$own/build" true >"$work/out.txt" 2>&1 && fail "a command ran with no run's folder"
expect "$work/out.txt" "names no temporary folder of a run"

# A record written by someone else (a member of a group that shares the checkout) naming a folder
# of the tester's gets nothing removed, a read-only folder in it neither: not a folder without a
# run's mark, not one with a mark of another token, not a run's folder named by a record with a
# guessed token, and no test server's folder either.
as_tester "$own/tests/run-temp.sh" start "$own/build" >/dev/null 2>&1 || fail "a start to plant beside exited $?"
running=$(qor_record_value "$own/build/test-temp" folder)
mkdir -p "$own/victim/locked" "$own/qor-tests.marked/locked" "$own/qor-test-server.planted/data" &&
  echo 0123 >"$own/qor-tests.marked/.qor-made" && : >"$own/victim/locked/kept" && : >"$own/qor-tests.marked/locked/kept"
chmod 500 "$own/victim/locked" "$own/qor-tests.marked/locked"
[ "$(id -u)" -ne 0 ] || chown -R nobody: "$own/victim" "$own/qor-tests.marked" "$own/qor-test-server.planted"
while IFS='|' read -r planted token; do
  printf 'folder=%s\ntoken=%s\nrun=\nscript=\n' "$planted" "$token" >"$own/build/test-temp"
  as_tester "$own/tests/run-temp.sh" stop "$own/build" >"$work/out.txt" 2>&1
  [ -d "$planted" ] && { [ ! -d "$planted/locked" ] || [ -e "$planted/locked/kept" ]; } ||
    fail "a planted record naming $planted got it removed"
  expect "$work/out.txt" "which no test run of"
done <<PLANTED
$own/victim|0123
$own/qor-tests.marked|4567
$running|0123
PLANTED
[ -d "$running" ] || fail "a planted record with a guessed token got a run's folder removed"
mkdir -p "$own/build/test-server"
printf 'QOR_TEST_SERVER_HOME=%s\nQOR_TEST_SERVER_TOKEN=0123\n' "$own/qor-test-server.planted" >"$own/build/test-server/env"
[ "$(id -u)" -ne 0 ] || chown -R nobody: "$own/build/test-server"
as_tester "$own/scripts/pg-cluster" stop "$own/build/test-server" >"$work/out.txt" 2>&1
[ -d "$own/qor-test-server.planted/data" ] || fail "a planted env got the folder it names removed"
expect "$work/out.txt" "which no start of"

# Another account's checkout: each script says whose it is before any step (nothing installed,
# configured or built), whether its owner built it or not, and gives a clone command that works
# and whose clone fetches later. Without root there is no other account to try it with.
if [ "$(id -u)" -eq 0 ]; then
  chmod -R a+rX "$work/bin" && rm -f "$work/calls" && : >"$work/calls" && chmod 666 "$work/calls"
  for shared in "$work/shared built" "$work/shared unbuilt"; do
    mkdir -p "$shared" && cp -r "$clone/scripts" "$clone/tests" "$shared/" && chmod -R a+rX,go-w "$shared"
    [ "$shared" != "$work/shared built" ] || { mkdir -p "$shared/build" && : >"$shared/build/build.ninja"; }
    for asked in "build -j 2" "test -j 2" "bench -r 1" "demo --batch" "demo --server --batch"; do
      # shellcheck disable=SC2086
      setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env -u XDG_RUNTIME_DIR \
        HOME=/nonexistent XDG_DATA_HOME=/nonexistent "$shared/scripts/"$asked >"$work/out.txt" 2>&1 &&
        fail "scripts/$asked ran in another account's checkout"
      expect "$work/out.txt" "${asked%% *}: this checkout ($shared) is root's; nobody cannot build or test in it" \
        "Work in a clone of your own: git clone --no-local -u 'git -c safe.directory=\"$shared\" upload-pack'" \
        "--config 'remote.origin.uploadpack=git -c safe.directory=\"$shared\" upload-pack' \"$shared\" ~/qor"
      [ ! -s "$work/calls" ] || fail "scripts/$asked in another account's checkout ran $(cat "$work/calls")"
    done
    # The test server's script too, with the folder the test runs give it.
    setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env HOME=/nonexistent \
      "$shared/scripts/pg-cluster" start "$shared/build/test-server" >"$work/out.txt" 2>&1 &&
      fail "scripts/pg-cluster start ran in another account's checkout"
    expect "$work/out.txt" "pg-cluster: this checkout ($shared) is root's; nobody cannot build or test in it" \
      "Work in a clone of your own"
    [ ! -e "$shared/build/test-server" ] || fail "another account's pg-cluster start made $shared/build/test-server"
    [ ! -e "$shared/build-release" ] && [ ! -e "$shared/build-sanitize" ] || fail "another account made a build folder in $shared"
  done
  [ ! -e "$work/shared unbuilt/build" ] || fail "another account made build/ in a checkout its owner had not built"
  # The command as it was given, in the checkout made a repository, as nobody, who has a ~/qor
  # already: it clones into a folder that is free, and the clone fetches.
  git -C "$shared" init -q && git -C "$shared" add -A && git -C "$shared" -c user.name=t -c user.email=t@t commit -qm one
  mkdir -p "$work/home/qor" && chown -R nobody: "$work/home"
  setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env HOME="$work/home" "$shared/scripts/build" \
    >"$work/out.txt" 2>&1
  expect "$work/out.txt" " ~/qor-2, then run the scripts in ~/qor-2."
  advice=$(sed -n "s/.*Work in a clone of your own: \(git clone .* ~\/qor-2\), then .*/\1/p" "$work/out.txt")
  setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env -i PATH="$PATH" HOME="$work/home" \
    bash -c "$advice && git -C ~/qor-2 fetch -q && git -C ~/qor-2 log --oneline" >"$work/out.txt" 2>&1 ||
    fail "the clone command given did not clone and fetch"
  expect "$work/out.txt" " one"
else
  echo "not root: no other account's checkout to try the scripts in"
fi

# A checkout whose path holds a letter the build cannot take in a path (configuring would fail with
# "Could not find Qt6", or on every generated file with '#'; every build with '$', or in a command
# of the shell with '(' or '&', or at the link with ','; the first program run with ':', which cuts
# the libraries' run path) is said before anything is installed or configured, root's too.
checkout_path_cases() {
  local letter odd
  for letter in '"' ';' '[' '|' '#' '$' '(' '&' ',' ':'; do
    odd="$work/odd $letter path"
    mkdir -p "$odd" && cp -r "$clone/scripts" "$clone/tests" "$odd/" && rm -f "$work/calls"
    for script in test build; do
      "$odd/scripts/$script" -j 2 >"$work/out.txt" 2>&1 && fail "scripts/$script in a checkout with $letter in its path exited 0"
      expect "$work/out.txt" "$script: the path of this checkout ($odd) holds '$letter', which the build cannot take in a path"
      [ ! -e "$work/calls" ] || fail "scripts/$script in a checkout with $letter in its path ran $(cat "$work/calls")"
    done
    [ ! -e "$odd/build" ] || fail "a checkout with $letter in its path got a build folder"
    rm -rf "$odd"
  done
}
checkout_path_cases

# As root, a TMPDIR the server's user cannot enter (root's own 0700 one, as some CI set) holds no
# test server's folder: the server starts and stops all the same, and leaves nothing.
private_temp_cases() {
  local private home
  [ "$(id -u)" -eq 0 ] || { echo "not root: the test server runs as the tester, who enters their own TMPDIR"; return; }
  private=$(mktemp -d "$servers/private.XXXXXX") && chmod 700 "$private"
  TMPDIR=$private "$clone/scripts/pg-cluster" start "$private/server" >"$work/out.txt" 2>&1 ||
    fail "pg-cluster start with a TMPDIR closed to postgres exited $?: $(cat "$work/out.txt")"
  home=$(qor_record_value "$private/server/env" QOR_TEST_SERVER_HOME)
  qor_pg_running "$home" || fail "no test server runs with a TMPDIR closed to postgres"
  TMPDIR=$private "$clone/scripts/pg-cluster" stop "$private/server" >"$work/out.txt" 2>&1 ||
    fail "pg-cluster stop with a TMPDIR closed to postgres exited $?: $(cat "$work/out.txt")"
  [ -n "$home" ] && [ ! -e "$home" ] && [ ! -e "$private/server" ] || fail "the stop left the server folder ${home:-(none recorded)} or $private/server"
  rm -rf "$private"
}
private_temp_cases

# ---- Stopping a run wherever it is: at its configuration, at its build, at its tests, with the
# programs it started in any state. These cases have stand-ins of their own (in stop-bin, before
# the others on PATH), chosen by QOR_STOP_STUB; the process guard the test programs use is given
# as the first argument (without it, the guard's cases are skipped).
guard=${1:-}
stop_bin="$work/stop-bin"
mkdir -p "$stop_bin"
# Listens on a Unix socket and says so; left to itself it never removes the socket, as a word
# processor that is killed does not.
cat >"$work/listen.pl" <<'LISTEN'
use Socket;
socket(my $listener, PF_UNIX, SOCK_STREAM, 0) or die "socket: $!";
bind($listener, pack_sockaddr_un($ARGV[0])) or die "bind $ARGV[0]: $!";
listen($listener, 1) or die "listen: $!";
open(my $said, '>', $ARGV[1]) and close($said);
sleep 600;
LISTEN
# cmake: a configuration that fails (fail), or one that takes a while and, as cmake's own children
# do, takes Ctrl-C itself and fails (slow); otherwise the common stand-in.
cat >"$stop_bin/cmake" <<STUB
#!/bin/sh
if [ "\$3" = -B ] && [ -n "\${QOR_STOP_CONFIGURE:-}" ]; then
  echo "cmake \$*" >>"$work/calls"
  [ "\$QOR_STOP_CONFIGURE" != fail ] || { echo "CMake Error: the stand-in configuration failed" >&2; exit 1; }
  exec perl -e '\$SIG{INT} = sub { exit 1 }; open(my \$f, ">", "$work/configuring") and close(\$f); sleep 60; exit 0'
fi
exec "$work/bin/cmake" "\$@"
STUB
# ctest: with the run's temporary folder and no server, then a long test (temp); the real ctest
# (real); a leftover in a session of its own that ignores TERM (stubborn); a program under the
# process guard that listens on a socket, which the guard was told to remove (guard); a long test
# that takes Ctrl-C itself and ends with 130, as ninja and ctest do (catch).
cat >"$stop_bin/ctest" <<STUB
#!/bin/sh
case "\${QOR_STOP_STUB:-}" in
  real) exec "$real_ctest" "\$@" ;;
  "") exec "$work/bin/ctest" "\$@" ;;
esac
echo "ctest \$*" >>"$work/calls"
echo "stand-in ctest: running"
case "\$QOR_STOP_STUB" in
  temp) "\$PWD/../tests/run-temp.sh" start "\$PWD" >/dev/null || exit 1 ;;
  stubborn) setsid sh -c 'trap "" TERM; exec sleep 600' </dev/null >/dev/null 2>&1 & echo \$! >"$work/leftover"; exit 0 ;;
  guard)
    # Its standard input open as long as the guard runs, so that only a signal ends the guard.
    "$guard" "\$QOR_STOP_SOCKET" -- perl "$work/listen.pl" "\$QOR_STOP_SOCKET" "$work/listening" <>"$work/guard-input" &
    while [ ! -e "$work/listening" ] && kill -0 \$! 2>/dev/null; do sleep 0.1; done ;;
  catch) exec perl -e '\$SIG{INT} = sub { exit 130 }; open(my \$f, ">", "$work/started") and close(\$f); sleep 60; exit 0' ;;
esac
: >"$work/started"
sleep 60
STUB
chmod +x "$stop_bin/cmake" "$stop_bin/ctest"

# start_stoppable <clone> <what the stand-ins do> [environment…]: starts scripts/test there as a
# job of its own (see start_run) and waits until its ctest stand-in has started.
start_stoppable() {
  local where=$1 stub=$2; shift 2
  rm -f "$work/started" "$work/listening"
  set -m
  env "$@" PATH="$stop_bin:$PATH" QOR_STOP_STUB="$stub" TMPDIR="$servers" bash "$where/scripts/test" -j 2 >"$work/run.txt" 2>&1 &
  run=$!
  set +m
  while [ ! -e "$work/started" ] && kill -0 "$run" 2>/dev/null; do sleep 0.1; done
  [ -e "$work/started" ] || fail "the run ($stub) did not start its tests: $(cat "$work/run.txt")"
}

# The office's socket, removed by the guard once the program under it is gone, also when the run
# is stopped (TERM: the script ends what it started) or killed outright (KILL: its keeper does):
# the guard is sent TERM with the program and cleans up before it ends.
stop_guarded_program() {
  local how socket_folder socket
  [ -n "$guard" ] || { echo "no process guard given: its clean-up after a stopped run is not tried"; return; }
  socket_folder=$(mktemp -d /tmp/qor-guard-test.XXXXXX)
  socket="$socket_folder/OSL_PIPE_test"
  mkfifo "$work/guard-input"
  for how in TERM KILL; do
    start_stoppable "$clone" guard QOR_STOP_SOCKET="$socket"
    [ -S "$socket" ] || fail "the guarded program did not make its socket $socket"
    { kill -"$how" "$run"; wait "$run"; } 2>/dev/null
    flock -w 120 "$clone/build/run.lock" true || fail "the lock of the run stopped by SIG$how was still held"
    [ ! -e "$socket" ] || { fail "the run stopped by SIG$how left the guarded program's socket"; rm -f "$socket"; }
    ! pgrep -f "$work/listen.pl" >/dev/null || fail "the run stopped by SIG$how left the guarded program: $(pgrep -af "$work/listen.pl")"
  done
  rm -rf "$socket_folder" "$work/guard-input"
}

# A leftover that ignores TERM is killed, and the run passes: nothing of it is left.
end_stubborn_leftover() {
  PATH="$stop_bin:$PATH" QOR_STOP_STUB=stubborn TMPDIR="$servers" "$clone/scripts/test" -j 2 >"$work/out.txt" 2>&1 ||
    fail "a run whose leftover ignores TERM exited $?: $(cat "$work/out.txt")"
  local leftover
  leftover=$(cat "$work/leftover")
  ! running "$leftover" || { fail "the run's leftover $leftover, which ignores TERM, outlived it"; kill -KILL "$leftover"; }
}

# A run stopped where it had no test server says only what it did.
stop_run_without_server() {
  start_stoppable "$clone" temp
  { kill -TERM "$run"; wait "$run"; } 2>/dev/null
  expect "$work/run.txt" "test: stopped by SIGTERM; the run's temporary folder was removed"
  ! grep -q "test server" "$work/run.txt" || fail "a run without a test server said: $(cat "$work/run.txt")"
}

# real_ctest_folder <build folder> <file>: a build folder whose ctest takes the lock (CTestCustom.cmake,
# as the build makes it) and whose one test writes what run it is in into the file.
real_ctest_folder() {
  local build=$1 said=$2
  mkdir -p "$build"
  printf 'include("%s/tests/run-lock.cmake")\n' "$(dirname "$build")" >"$build/CTestCustom.cmake"
  cat >"$build/CTestTestfile.cmake" <<TESTS
add_test(plain /bin/sh -c [[echo "\$QOR_TEST_RUN" >"$said"]])
TESTS
}

# The real ctest inside scripts/test runs in the run's own lock; beside a run, a plain ctest whose
# standard error is a socket (as editors that start it through Node give) is refused before it
# writes anything, the run's log included, and what it says reaches that socket.
real_ctest_in_and_beside_a_run() {
  cp "$root/tests/run-lock.cmake" "$clone/tests/"
  real_ctest_folder "$clone/build" "$work/real-started"
  rm -f "$work/real-started"
  PATH="$stop_bin:$PATH" QOR_STOP_STUB=real "$clone/scripts/test" -j 2 >"$work/out.txt" 2>&1 ||
    fail "scripts/test with the real ctest exited $?: $(cat "$work/out.txt")"
  [ -s "$work/real-started" ] || fail "the real ctest of scripts/test ran no test, or not in the run: $(cat "$work/out.txt")"
  rm -f "$work/real-started"
  start_stoppable "$clone" temp
  mkdir -p "$clone/build/Testing/Temporary" && echo "the run's log" >"$clone/build/Testing/Temporary/LastTest.log"
  perl -MSocket -e 'socketpair(my $mine, my $theirs, AF_UNIX, SOCK_STREAM, 0) or die "socketpair: $!";
    my $pid = fork() // die "fork: $!";
    if ($pid == 0) { close $mine; open(STDERR, ">&", $theirs) or die; exec { $ARGV[1] } @ARGV[1 .. $#ARGV]; die "exec: $!" }
    close $theirs; open(my $out, ">", $ARGV[0]) or die; print $out $_ while <$mine>; close $out;
    waitpid($pid, 0); exit($? & 127 ? 128 + ($? & 127) : $? >> 8)' \
    "$work/socket-said.txt" "$real_ctest" --test-dir "$clone/build" >"$work/out.txt" 2>/dev/null
  local status=$?
  # (8: as a run that failed, not 130, which reads as interrupted.)
  [ "$status" -eq 8 ] || fail "a plain ctest on a socket beside a run exited $status, not 8"
  expect "$work/socket-said.txt" "ctest: a run is going in $clone/build (scripts/test, process $run of $(id -un)"
  [ ! -e "$work/real-started" ] || fail "a plain ctest on a socket beside a run ran its test"
  [ "$(cat "$clone/build/Testing/Temporary/LastTest.log")" = "the run's log" ] ||
    fail "a plain ctest on a socket beside a run wrote over its log"
  listing_beside_a_run
  { kill -TERM "$run"; wait "$run"; } 2>/dev/null
  listing_alone
  rm -rf "$clone/build/CTestCustom.cmake" "$clone/build/CTestTestfile.cmake" "$clone/build/Testing"
}

# Beside a run (started by real_ctest_in_and_beside_a_run), a ctest that only lists is refused as a
# plain ctest is, before it opens its log: the run's log and the log it is writing stay as they
# are. The shell that started a refused ctest has nothing to say of it ("Terminated").
listing_beside_a_run() {
  local asked temporary="$clone/build/Testing/Temporary"
  echo "the run's log so far" >"$temporary/LastTest.log.tmp"
  for asked in -N --show-only --show-only=json-v1 --print-labels; do
    bash -c '"$@" >"$0" 2>&1; status=$?; exit $status' "$work/out.txt" "$real_ctest" --test-dir "$clone/build" "$asked" 2>"$work/shell-said.txt" &&
      fail "ctest $asked beside a run exited 0"
    expect "$work/out.txt" "ctest: a run is going in $clone/build (scripts/test, process $run of $(id -un)"
    [ "$(cat "$temporary/LastTest.log")" = "the run's log" ] && [ "$(cat "$temporary/LastTest.log.tmp")" = "the run's log so far" ] ||
      fail "ctest $asked beside a run wrote over its log: $(ls -l "$temporary")"
    [ ! -s "$work/shell-said.txt" ] || fail "the shell of a refused ctest $asked said: $(cat "$work/shell-said.txt")"
  done
  rm -f "$temporary/LastTest.log.tmp"
}

# With no run going, a listing lists, and the last run's log is as it was once the listing has
# ended (its keeper has let the lock go).
listing_alone() {
  local log="$clone/build/Testing/Temporary/LastTest.log"
  "$real_ctest" --test-dir "$clone/build" -N >"$work/out.txt" 2>&1 || fail "ctest -N alone exited $?: $(cat "$work/out.txt")"
  expect "$work/out.txt" "Test #1: plain"
  flock -w 120 "$clone/build/run.lock" true || fail "the lock of a listing that ended was still held"
  [ "$(cat "$log")" = "the run's log" ] || fail "a listing alone left the log: $(cat "$log")"
  [ ! -e "$log.kept" ] || fail "a listing alone left $log.kept"
}

# A member of the group that shares a checkout (here nobody, in the group nogroup, which may write
# there) is refused by a plain ctest as by the scripts, and leaves nothing in it.
member_ctest() {
  [ "$(id -u)" -eq 0 ] || { echo "not root: no group member's ctest to try"; return; }
  local shared="$work/member é"
  mkdir -p "$shared" && cp -r "$clone/scripts" "$clone/tests" "$shared/" && real_ctest_folder "$shared/build" "$shared/started"
  chgrp -R nogroup "$shared" && chmod -R g+w,a+rX "$shared"
  # (Bash's word that the refused ctest was ended is not the test's.)
  { setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env HOME=/nonexistent \
      "$real_ctest" --test-dir "$shared/build" >"$work/out.txt" 2>&1; } 2>/dev/null &&
    fail "a group member's plain ctest ran in the owner's checkout"
  expect "$work/out.txt" "ctest: this checkout ($shared) is root's; nobody cannot build or test in it" "Work in a clone of your own"
  [ ! -e "$shared/started" ] || fail "a group member's plain ctest ran its test"
  [ -z "$(find "$shared" -user nobody)" ] || fail "a group member's plain ctest left $(find "$shared" -user nobody)"
  [ ! -e "$shared/build/run.lock" ] || fail "a group member's plain ctest took the owner's lock"
  # Nor does the member's listing write into the owner's checkout.
  mkdir -p "$shared/build/Testing/Temporary" && echo "the owner's log" >"$shared/build/Testing/Temporary/LastTest.log"
  { setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env HOME=/nonexistent \
      "$real_ctest" --test-dir "$shared/build" -N >"$work/out.txt" 2>&1; } 2>/dev/null &&
    fail "a group member's ctest -N ran in the owner's checkout"
  expect "$work/out.txt" "ctest: this checkout ($shared) is root's; nobody cannot build or test in it"
  [ "$(cat "$shared/build/Testing/Temporary/LastTest.log")" = "the owner's log" ] &&
    [ -z "$(find "$shared" -user nobody)" ] || fail "a group member's ctest -N wrote into the owner's checkout"
}

# A configuration that fails stops the script with its reason, before it builds.
failed_configuration() {
  local script fresh="$work/unconfigured"
  for script in build test; do
    rm -rf "$fresh" && mkdir -p "$fresh" && cp -r "$clone/scripts" "$clone/tests" "$fresh/" && rm -f "$work/calls"
    PATH="$stop_bin:$PATH" QOR_STOP_CONFIGURE=fail "$fresh/scripts/$script" -j 2 >"$work/out.txt" 2>&1 &&
      fail "scripts/$script exited 0 after a failed configuration"
    expect "$work/out.txt" "CMake Error: the stand-in configuration failed" \
      "build: $fresh/build could not be configured (see above); nothing was built"
    ! grep -q -- "--build\|^ctest" "$work/calls" || fail "scripts/$script went on after a failed configuration: $(cat "$work/calls")"
  done
}

# Ctrl-C at a terminal under `stty tostop` stops the run wherever it is, says so and exits 130,
# also when the run was started with Ctrl-C ignored (as a shell without job control starts a
# command in the background, and some tools do) and the program at work takes Ctrl-C itself: at
# the configuration (which then fails, and nothing is built) or at the tests.
interrupt_anywhere() {
  local where stub ignoring marker fresh="$work/unconfigured" status keys
  while read -r where ignoring; do
    rm -rf "$fresh" && mkdir -p "$fresh" && cp -r "$clone/scripts" "$clone/tests" "$fresh/"
    rm -f "$work/calls" "$work/configuring" "$work/started" "$work/keys"
    stub=catch marker="$work/started"
    [ "$where" != configuration ] || { marker="$work/configuring"; mkdir -p "$fresh/build"; }
    [ "$where" = configuration ] || { mkdir -p "$fresh/build" && : >"$fresh/build/build.ninja"; }
    mkfifo "$work/keys"
    set -m
    QOR_CLONE=$fresh QOR_STOP_STUB=$stub QOR_STOP_CONFIGURE=$([ "$where" = configuration ] && echo slow) \
      PATH="$stop_bin:$PATH" perl -e '$SIG{INT} = $SIG{QUIT} = "IGNORE" if shift eq "yes"; exec { $ARGV[0] } @ARGV' "$ignoring" \
      script -qfec 'stty tostop; "$QOR_CLONE/scripts/test" -j 2' /dev/null <"$work/keys" >"$work/tty.txt" 2>&1 &
    local terminal=$!
    set +m
    exec {keys}>"$work/keys"
    while [ ! -e "$marker" ] && kill -0 "$terminal" 2>/dev/null; do sleep 0.1; done
    [ -e "$marker" ] || fail "the run to stop at its $where (Ctrl-C ignored: $ignoring) did not get there: $(cat "$work/tty.txt")"
    printf '\003' >&"$keys"
    exec {keys}>&-
    wait "$terminal"
    status=$?
    [ "$status" -eq 130 ] || fail "Ctrl-C at the $where (Ctrl-C ignored: $ignoring) exited $status: $(cat "$work/tty.txt")"
    expect "$work/tty.txt" "test: stopped by SIGINT"
    [ "$where" != configuration ] || ! grep -q -- "--build\|^ctest" "$work/calls" ||
      fail "Ctrl-C at the configuration went on: $(cat "$work/calls")"
    rm -f "$work/keys"
  done <<'WHERE'
configuration yes
configuration no
tests yes
WHERE
}

# The benchmarks, with a stand-in program: before it starts, the script says what it will run and
# how long that takes (once runs before timed it); it says each figure as it comes; a stop (Ctrl-C)
# ends the benchmark running and prints the table of what was measured until then, with the link
# the server was reached over named. Its Qt programs get the build's runtime folder, not one in /tmp.
bench_runs() {
  local bench="$clone/build-release/bin/bench_stand" status
  mkdir -p "${bench%/*}" "$clone/bench/tools" && cp "$root/bench/tools/delay-proxy" "$clone/bench/tools/"
  cat >"$bench" <<STUB
#!/bin/sh
[ "\$1" != --benchmark_list_tests ] || { printf 'Fast/Ours/10\nFast/Raw/10\nSlow/Ours/10\nSlow/Raw/10\n'; exit 0; }
printf '%s\n' "\$XDG_RUNTIME_DIR" >"$work/bench-runtime"
case "\$1" in *Slow*) [ -z "\${QOR_STUB_SLOW:-}" ] || { : >"$work/slow"; exec sleep 600; } ;; esac
echo 'name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message,peak_mb'
echo '"x",1,2.5,2.5,ms,,,,,,1.5'
STUB
  chmod +x "$bench"
  rm -f "$work/slow"
  set -m
  env -u XDG_RUNTIME_DIR QOR_STUB_SLOW=1 bash "$clone/scripts/bench" -r 2 >"$work/bench.txt" 2>&1 &
  run=$!
  set +m
  for _ in $(seq 1200); do [ -e "$work/slow" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.1; done
  # A second run beside it would build under its programs and measure under its load: refused.
  env -u XDG_RUNTIME_DIR bash "$clone/scripts/bench" -r 1 >"$work/out.txt" 2>&1 && fail "a second scripts/bench beside a run exited 0"
  expect "$work/out.txt" "bench: a run is going in $clone/build-release (scripts/bench -r 2, process $run of $(id -un)"
  kill -INT -- "-$run"
  wait "$run"
  status=$?
  [ "$status" -eq 130 ] || fail "scripts/bench stopped by Ctrl-C exited $status: $(cat "$work/bench.txt")"
  expect "$work/bench.txt" "bench: 4 benchmarks of 1 programs, 2 rounds: 8 runs, each in a fresh process, over a direct link" \
    "how long they take is said once the first has run" "bench: [1/8] bench_stand Fast/Ours/10, round 1: 2.500 ms, peak 1.5 MB" \
    "bench: [3/8] bench_stand Slow/Ours/10, round 1: stopped" "bench: stopped by SIGINT after 2 of 8 runs" \
    "Over a direct link to the server (its socket):"
  grep -qE '^Fast +10 +2\.500 +2\.500 +1\.00 +1\.5/1\.5$' "$work/bench.txt" ||
    fail "the table of a stopped scripts/bench does not hold what it measured: $(cat "$work/bench.txt")"
  ! grep -q "Aborted" "$work/bench.txt" || fail "scripts/bench stopped by Ctrl-C said: $(cat "$work/bench.txt")"
  [ "$(cat "$work/bench-runtime")" = "$clone/build-release/runtime" ] ||
    fail "the benchmarks ran with the runtime folder $(cat "$work/bench-runtime")"

  # Timed before over this link, the run says how long it takes; over a delayed link it names it.
  env -u XDG_RUNTIME_DIR bash "$clone/scripts/bench" -r 1 -f Fast >"$work/bench.txt" 2>&1 || fail "scripts/bench -r 1 -f Fast exited $?"
  expect "$work/bench.txt" "bench: 2 benchmarks of 1 programs, 1 rounds: 2 runs" "(from the times of the runs before)"
  env -u XDG_RUNTIME_DIR bash "$clone/scripts/bench" -r 1 -f Fast -d 5 >"$work/bench.txt" 2>&1 ||
    fail "scripts/bench -r 1 -f Fast -d 5 exited $?: $(cat "$work/bench.txt")"
  expect "$work/bench.txt" "over a link to the server delayed by 5 ms each way (-d 5); how long they take is said" \
    "Over a link to the server delayed by 5 ms each way (-d 5):"
  # A filter that matches none of the programs' benchmarks costs no build.
  rm -f "$work/calls"
  env -u XDG_RUNTIME_DIR bash "$clone/scripts/bench" -f Nothing >"$work/bench.txt" 2>&1 && fail "scripts/bench -f Nothing exited 0"
  expect "$work/bench.txt" "bench: no benchmark's name matches 'Nothing'; nothing was built or run"
  [ ! -e "$work/calls" ] || fail "scripts/bench -f Nothing ran $(cat "$work/calls")"
  # Before any program is built, the filter is checked against the names the sources register, as
  # the programs list them (name, argument, iterations, time); one that matches goes on to the build.
  rm -rf "$clone/build-release" && printf '%s\n' "constexpr int Rows = 500;" "BENCHMARK(FixtureOurs)" \
    '    ->Name("Fixture/Ours")->Arg(Rows)->Arg(7)->Iterations(1);' 'BENCHMARK(Plain)->UseRealTime();' >"$clone/bench/fixture.cpp"
  while read -r filter matches; do
    rm -f "$work/calls"
    env -u XDG_RUNTIME_DIR bash "$clone/scripts/bench" -r 1 -f "$filter" >"$work/bench.txt" 2>&1
    if [ "$matches" = yes ]; then
      grep -q -- "--target benchmarks" "$work/calls" 2>/dev/null || fail "scripts/bench -f '$filter' before a build did not build: $(cat "$work/bench.txt")"
    else
      expect "$work/bench.txt" "bench: no benchmark's name matches '$filter'; nothing was built or run"
      [ ! -e "$work/calls" ] || fail "scripts/bench -f '$filter' before a build ran $(cat "$work/calls")"
    fi
    rm -rf "$clone/build-release"
  done <<'FILTERS'
^Fixture/Ours/500/iterations:1$ yes
^Fixture/Ours/7/ yes
^Plain/real_time$ yes
^Fixture/Ours/501 no
^Fixture/Raw no
Nothing no
FILTERS
  # Stopped while it configures (TERM to the script alone), it says so at once and its cmake ends with it.
  rm -f "$work/configuring" "$work/go-configuring" "$work/held-out"
  PATH="$hold_bin:$PATH" QOR_HOLD_CONFIGURE=1 env -u XDG_RUNTIME_DIR bash "$clone/scripts/bench" -r 1 >"$work/bench.txt" 2>&1 &
  run=$!
  for _ in $(seq 1200); do [ -s "$work/configuring" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.1; done
  kill -TERM "$run"; wait "$run"; status=$?
  [ "$status" -eq 143 ] || fail "scripts/bench stopped by TERM at its configuration exited $status: $(cat "$work/bench.txt")"
  expect "$work/bench.txt" "bench: stopped by SIGTERM while build-release/ was being configured; nothing was measured"
  gone "$(cat "$work/configuring")" && [ ! -e "$work/held-out" ] || fail "the configuration of a scripts/bench stopped by TERM went on"
  rm -rf "$clone/build-release" "$clone/bench"
}

# A cmake that says what it was given and, when told to, holds at the configuration
# (QOR_HOLD_CONFIGURE) or the build (QOR_HOLD_BUILD) until the test lets it go on (go-configuring,
# go-building), its process id in configuring or building; two minutes at most, after which it
# leaves held-out: a stop that was not obeyed.
hold_bin="$work/hold-bin"
mkdir -p "$hold_bin"
cat >"$hold_bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$work/calls"
hold() {
  echo \$\$ >"$work/\$1"; i=0
  while [ ! -e "$work/go-\$1" ] && [ \$i -lt 1200 ]; do sleep 0.1; i=\$((i + 1)); done
  [ -e "$work/go-\$1" ] || : >"$work/held-out"
}
if [ "\$3" = -B ]; then
  [ -z "\${QOR_HOLD_CONFIGURE:-}" ] || hold configuring
  mkdir -p "\$4" && : >"\$4/build.ninja"
elif [ "\$1" = --build ]; then
  [ -z "\${QOR_HOLD_BUILD:-}" ] || hold building
fi
STUB
chmod +x "$hold_bin/cmake"

# appears <file> <text>: waits (two minutes at most) until the file holds the text.
appears() {
  for _ in $(seq 1200); do ! grep -qF -- "$2" "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "\"$2\" did not appear in $1: $(cat "$1" 2>/dev/null)"
  return 1
}

# gone <process id>: whether the process has ended, or does within five seconds (once sent TERM).
gone() {
  for _ in $(seq 50); do running "$1" || return 0; sleep 0.1; done
  return 1
}

# Every script that configures or builds a folder holds it while it does. Beside a build that is
# going: a ctest is refused, also while the folder is still being configured and has no list of
# tests yet (it would pass with none); scripts/test is refused, as beside a test run; a second
# scripts/build, also one that a run other than the holder says it holds the folder for
# (QOR_BUILD_HOLDER), and the demo wait, saying for what, and go on once it has ended. A stop of the
# demo is obeyed while it waits or its build runs, says which, and the build it started ends with it.
build_holds_the_folder() {
  local held="$work/held" holder second status builder
  rm -rf "$held" && mkdir -p "$held" && cp -r "$clone/scripts" "$clone/tests" "$held/" && cp "$root/tests/run-lock.cmake" "$held/tests/"
  rm -f "$work/calls" "$work/configuring" "$work/building" "$work/go-configuring" "$work/go-building" "$work/held-out"
  PATH="$hold_bin:$PATH" QOR_HOLD_CONFIGURE=1 QOR_HOLD_BUILD=1 "$held/scripts/build" -j 2 >"$work/holder.txt" 2>&1 &
  holder=$!
  appears "$work/calls" "-B $held/build"
  for _ in $(seq 1200); do [ -s "$work/configuring" ] && break; sleep 0.1; done
  "$real_ctest" --test-dir "$held/build" -N >"$work/out.txt" 2>&1 && fail "ctest -N beside a configuration exited 0: $(cat "$work/out.txt")"
  expect "$work/out.txt" "ctest: a run is going in $held/build (scripts/build -j 2, process $holder of $(id -un)"
  ! grep -q "Total Tests" "$work/out.txt" || fail "ctest -N beside a configuration listed: $(cat "$work/out.txt")"
  "$held/scripts/test" -j 2 >"$work/out.txt" 2>&1 && fail "scripts/test beside a build exited 0"
  expect "$work/out.txt" "test: a run is going in $held/build (scripts/build -j 2, process $holder of $(id -un)"
  : >"$work/go-configuring"
  for _ in $(seq 1200); do [ -s "$work/building" ] && break; sleep 0.1; done
  PATH="$hold_bin:$PATH" QOR_BUILD_HOLDER=$(qor_process_identity $$) "$held/scripts/build" --target qorhost \
    >"$work/second.txt" 2>&1 &
  second=$!
  appears "$work/second.txt" "build: waiting for the run going in $held/build (scripts/build -j 2, process $holder of $(id -un)"
  # The demo's build, stopped while it waits: it says where it stopped, and nothing of it goes on.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QOR_DEMO_HOST PATH="$hold_bin:$PATH" XDG_DATA_HOME="$work/held data" \
    bash "$held/scripts/demo" --batch >"$work/demo.txt" 2>&1 &
  local demo=$!
  appears "$work/demo.txt" "demo: waiting for the run going in $held/build (scripts/build -j 2, process $holder of $(id -un)"
  kill -TERM "$demo"; wait "$demo"; status=$?
  [ "$status" -eq 143 ] || fail "the demo stopped while it waited for a build exited $status: $(cat "$work/demo.txt")"
  expect "$work/demo.txt" \
    "demo: stopped by SIGTERM while it waited for the run going in $held/build (scripts/build -j 2, process $holder of $(id -un)" \
    "to end; nothing was built"
  refuse_text "$work/demo.txt" "while the host was being built"
  [ "$(grep -c -- "--build $held/build" "$work/calls")" -eq 1 ] || fail "a build ran beside the first: $(cat "$work/calls")"
  : >"$work/go-building"
  wait "$holder" || fail "the first build exited $?: $(cat "$work/holder.txt")"
  wait "$second" || fail "the second build exited $?: $(cat "$work/second.txt")"
  expect "$work/calls" "cmake --build $held/build --target qorhost"

  # Stopped while its build runs (TERM to the script alone), the demo ends that build with it.
  rm -f "$work/building" "$work/go-building" "$work/demo.txt"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QOR_DEMO_HOST PATH="$hold_bin:$PATH" QOR_HOLD_BUILD=1 \
    XDG_DATA_HOME="$work/held data" bash "$held/scripts/demo" --batch >"$work/demo.txt" 2>&1 &
  demo=$!
  for _ in $(seq 1200); do [ -s "$work/building" ] && break; sleep 0.1; done
  builder=$(cat "$work/building")
  kill -TERM "$demo"; wait "$demo"; status=$?
  [ "$status" -eq 143 ] || fail "the demo stopped while it built exited $status: $(cat "$work/demo.txt")"
  expect "$work/demo.txt" "demo: stopped by SIGTERM while the host was being built"
  gone "$builder" && [ ! -e "$work/held-out" ] || fail "the build of a demo stopped by TERM went on"
  flock -n "$held/build/build.lock" true || fail "the build of a stopped demo still holds $held/build"
  rm -rf "$held" "$work/held data"
}

# Beside a test run the demo waits only for what changes the build folder: started while the run
# builds, it waits for that build, saying whose run it is, and its host, built by then, runs beside
# the run's tests; a host that is out of date waits for the tests to end, as a build does, saying
# so, and a stop there says what it waited for. Here the build folder's build.ninja makes the host
# (a stand-in) as the real one does, so that ninja says whether it is up to date.
demo_beside_a_test_run() {
  local build="$clone/build" demo builder status stand_in="$work/stand-in-host"
  printf '#!/bin/sh\necho "host: $*"\n' >"$stand_in" && chmod +x "$stand_in"
  printf 'rule copy\n  command = cp %s $out\nbuild bin/qorhost: copy %s\nbuild qorhost: phony bin/qorhost\n' \
    "$stand_in" "$stand_in" >"$build/build.ninja"
  ninja -C "$build" qorhost >/dev/null || fail "the stand-in host could not be built"
  rm -f "$work/started" "$work/finished" "$work/building" "$work/go-building" "$work/held-out"
  set -m
  PATH="$hold_bin:$PATH" QOR_HOLD_BUILD=1 QOR_STUB_RUN=long TMPDIR="$servers" "$clone/scripts/test" -j 2 >"$work/run.txt" 2>&1 &
  run=$!
  set +m
  for _ in $(seq 1200); do [ -s "$work/building" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.1; done
  # beside_demo <output>
  beside_demo() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QOR_DEMO_HOST XDG_DATA_HOME="$work/beside data" \
      bash "$clone/scripts/demo" --batch >"$1" 2>&1
  }
  beside_demo "$work/demo.txt" &
  demo=$!
  appears "$work/demo.txt" "demo: waiting for the run going in $build (scripts/test, process $run of $(id -un)"
  : >"$work/go-building"
  wait "$demo" || fail "the demo whose host the run had built exited $?: $(cat "$work/demo.txt")"
  expect "$work/demo.txt" "host: --batch"
  refuse_text "$work/demo.txt" "demo: building the host"
  kill -0 "$run" 2>/dev/null && [ ! -e "$work/finished" ] || fail "the demo ran once the test run had ended: $(cat "$work/run.txt")"
  # Out of date, the host waits for the tests; a build beside them too.
  touch -d '+1 minute' "$stand_in"
  set -m
  beside_demo "$work/demo-stale.txt" &
  demo=$!
  set +m
  appears "$work/demo-stale.txt" "demo: waiting for the run going in $build (scripts/test, process $run of $(id -un)"
  expect "$work/demo-stale.txt" "demo: building the host ($build/bin/qorhost)"
  kill -INT -- "-$demo"; wait "$demo"; status=$?
  [ "$status" -eq 130 ] || fail "the demo stopped while it waited for the tests exited $status: $(cat "$work/demo-stale.txt")"
  expect "$work/demo-stale.txt" \
    "demo: stopped by SIGINT while it waited for the run going in $build (scripts/test, process $run of $(id -un)"
  PATH="$hold_bin:$PATH" "$clone/scripts/build" >"$work/second.txt" 2>&1 &
  builder=$!
  appears "$work/second.txt" "build: waiting for the run going in $build (scripts/test, process $run of $(id -un)"
  [ ! -e "$work/finished" ] || fail "the test run ended before the build beside it was tried"
  kill -TERM "$run"; wait "$run"
  wait "$builder" || fail "the build that waited for the tests exited $?: $(cat "$work/second.txt")"
  : >"$build/build.ninja" && rm -rf "$build/bin" "$build/.ninja_log" "$build/.ninja_deps" "$work/beside data"
}

# The step a script waits on (qor_run_child) and its stop (qor_stop_child), in a script of their
# own as the scripts run them, stopped by TERM once the step is going: the program is the child
# itself, not a shell around it, so that one that undoes what it began when stopped (patient) is
# waited for and its own status kept; one that ignores TERM is killed after five seconds; what a
# program started ends with it. (The script is given two minutes once stopped: a stop that is not
# obeyed fails the test rather than holding it.)
child_steps() {
  local patient program expected status
  cat >"$work/steps.sh" <<'STEPS'
source "$1/scripts/common.sh"
work=$2 patient=$3; shift 3
trap 'qor_stop_child $patient; echo "$qor_child_status" >"$work/step-status"; exit 0' TERM
qor_run_child "$@"
echo "ended by itself" >"$work/step-status"
STEPS
  while IFS='|' read -r patient expected program; do
    rm -f "$work/step-ready" "$work/step-undone" "$work/step-grandchild" "$work/step-status"
    bash "$work/steps.sh" "$clone" "$work" "$patient" perl -e "$program" "$work" 2>"$work/steps.txt" &
    local steps=$!
    for _ in $(seq 1200); do [ -e "$work/step-ready" ] || ! kill -0 "$steps" 2>/dev/null && break; sleep 0.1; done
    kill -TERM "$steps"
    ended_within_two_minutes "$steps" || fail "a step ($program, ${patient:-impatient}) stopped by TERM did not end"
    status=$(cat "$work/step-status" 2>/dev/null)
    [ "$status" = "$expected" ] || fail "a step ($program, ${patient:-impatient}) stopped by TERM ended with '$status', not $expected"
    [ "$expected" != 3 ] || [ -e "$work/step-undone" ] || fail "a patient step was not waited for while it undid what it began"
    [ ! -s "$work/step-grandchild" ] || gone "$(cat "$work/step-grandchild")" || fail "a stopped step left what it started"
  done <<'PROGRAMS'
patient|3|$SIG{TERM} = sub { select(undef, undef, undef, 1); open(my $f, ">", "$ARGV[0]/step-undone"); exit 3 }; open(my $f, ">", "$ARGV[0]/step-ready"); close $f; sleep 600
|137|$SIG{TERM} = "IGNORE"; open(my $f, ">", "$ARGV[0]/step-ready"); close $f; sleep 600
|143|my $pid = fork(); if (!$pid) { exec "sleep", "600" } open(my $g, ">", "$ARGV[0]/step-grandchild"); print $g "$pid\n"; close $g; open(my $f, ">", "$ARGV[0]/step-ready"); close $f; waitpid($pid, 0)
PROGRAMS
}

# ended_within_two_minutes <child process id>: waits for the child to end, and reaps it; one still
# going after two minutes is killed, and fails.
ended_within_two_minutes() {
  if timeout 120 tail --pid="$1" -f /dev/null; then wait "$1"; return 0; fi
  kill -KILL "$1" 2>/dev/null
  wait "$1"
  return 1
}

# The temporary file a record or a setting is written into, beside it, hidden and of one pattern
# (".<name>.XXXXXX", as the programs write theirs), which qor_remove_leftovers finds when a writer
# killed before its rename left it, and nothing else.
temporary_names() {
  local folder="$work/records" temp
  mkdir -p "$folder" && qor_record_write "$folder/env" "KEY=value" || fail "a record could not be written"
  temp=$(qor_temp_beside "$folder/env")
  [[ "$temp" == "$folder"/.env.?????? ]] || fail "the temporary file of $folder/env is $temp"
  : >"$folder/.other.Xq3zP9" && : >"$folder/env.Xq3zP9"
  qor_remove_leftovers "$folder" env
  [ ! -e "$temp" ] || fail "a temporary file of env that a writer left was kept"
  [ "$(qor_record_value "$folder/env" KEY)" = value ] && [ -e "$folder/.other.Xq3zP9" ] && [ -e "$folder/env.Xq3zP9" ] ||
    fail "the removal of env's leftovers removed more: $(ls -A "$folder")"
  rm -rf "$folder"
}

# A stop while a server starts (TERM to the script, which stops its step, pg_ctl held here by a
# stand-in) leaves no folder for the server's socket, which no server uses then.
stopped_server_start() {
  local stubs="$work/start-stubs" starter socket="" pid
  mkdir -p "$stubs" "$work/start-home/data" && chmod 755 "$stubs"
  printf '#!/bin/sh\ncase " $* " in *" start "*) sleep 600 ;; *) exit 3 ;; esac\n' >"$stubs/pg_ctl" && chmod 755 "$stubs/pg_ctl"
  cat >"$work/start.sh" <<'START'
source "$1/scripts/common.sh"
stubs=$2
qor_pg_bin() { echo "$stubs"; }
trap 'qor_stop_child; exit 143' TERM
qor_run_child qor_pg_start "$3" >/dev/null
START
  bash "$work/start.sh" "$clone" "$stubs" "$work/start-home" &
  starter=$!
  for _ in $(seq 1200); do
    pid=$(pgrep -f -- "$stubs/pg_ctl .* start" | head -n 1)
    [ -z "$pid" ] || break
    kill -0 "$starter" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$pid" ] && socket=$(tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n 's/^-p [0-9]* -k //p')
  [ -n "$socket" ] && [ -d "$socket" ] || fail "the stand-in start was not reached with a socket folder: ${socket:-none}"
  kill -TERM "$starter"
  ended_within_two_minutes "$starter" || fail "a start stopped by TERM did not end"
  [ -n "$socket" ] && [ ! -e "$socket" ] || { fail "a start stopped by TERM left its socket folder $socket"; rmdir "$socket"; }
  rm -rf "$stubs" "$work/start-home" "$work/start.sh"
}

# A demo folder of another account that this one cannot look into (closed to others, or one it
# may enter but not list) is said as such, with a non-zero exit, whatever the demo was to do with
# it, and nothing is said of a server in it; one it can look into but not write into is said to be
# the other account's by a run. Root looks into every folder, so it is tried as the user nobody.
other_accounts_demo_folder() {
  [ "$(id -u)" -eq 0 ] || { echo "not root: no other account's demo folder to try"; return; }
  local private="$work/private demo" enterable="$work/enterable demo" readable="$work/readable demo" asked status place
  mkdir -p "$private/server" "$enterable/server" "$readable" && chmod -R a+rX "$clone/scripts"
  echo "QOR_DEMO_SERVER_HOME=$private/server/cluster" >"$private/server/env"
  echo "QOR_DEMO_SERVER_HOME=$enterable/server/cluster" >"$enterable/server/env" && chmod -R a+rX "$enterable/server"
  chmod 700 "$private" && chmod 711 "$enterable" && chmod 755 "$readable"
  as_nobody() {
    setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env -u DISPLAY -u WAYLAND_DISPLAY \
      -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR HOME=/nonexistent XDG_DATA_HOME=/nonexistent QOR_DEMO_HOST=/bin/true \
      bash "$clone/scripts/demo" "$@"
  }
  while IFS='|' read -r asked folder place; do
    # shellcheck disable=SC2086
    as_nobody $asked --data "$folder" >"$work/out.txt" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "scripts/demo $asked in another account's closed folder exited $status: $(cat "$work/out.txt")"
    expect "$work/out.txt" "demo: nobody cannot look into $place, which is root's, so what $folder holds (a database server too) cannot be known here"
    refuse_text "$work/out.txt" "has no database server"
  done <<CASES
--server stop|$private|$private
--server remove|$private|$private
--batch|$private|$private
--batch --server|$private|$private
--server stop|$private/qor-demo|$private
--server stop|$enterable|$enterable
--batch --server|$enterable|$enterable
CASES
  for asked in --batch "--batch --server"; do
    # shellcheck disable=SC2086
    as_nobody $asked --data "$readable" >"$work/out.txt" 2>&1 && fail "scripts/demo $asked in another account's folder exited 0"
    expect "$work/out.txt" "demo: $readable is root's, and nobody cannot write in it; give a folder of your own with --data"
  done
  rm -rf "$private" "$enterable" "$readable"
}
refuse_text() { ! grep -qF -- "$2" "$1" || fail "\"$2\" in $1"; }

bench_runs
build_holds_the_folder
demo_beside_a_test_run
child_steps
temporary_names
stopped_server_start
other_accounts_demo_folder
stop_guarded_program
end_stubborn_leftover
stop_run_without_server
real_ctest_in_and_beside_a_run
member_ctest
failed_configuration
interrupt_anywhere

if [ "$failures" -ne 0 ]; then
  cat "$work/out.txt" "$work/calls" 2>/dev/null
  exit 1
fi
echo "the scripts checked their options, left a run going alone, stopped what an interrupted run started and removed each run's folder and nothing else"

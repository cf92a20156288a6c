#!/usr/bin/env bash
# The scripts as a new user meets them, in a copy of the scripts alone, as in a fresh clone, with
# cmake and ctest stood in for by programs that say what they were given: each script's --help;
# a mistake in the options of scripts/test and scripts/build answered before anything is
# installed, configured or built, and the options in any order; a test run that is interrupted
# stops the test server it started and removes its temporary folder; and the run's temporary
# folder, made new for each run, removed whatever a killed program left in it.
#   scripts-alone.sh
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qor-scripts-test.XXXXXX")
failures=0
cleanup() {
  [ ! -f "$work/clone/build/test-server/env" ] || "$root/scripts/pg-cluster" stop "$work/clone/build/test-server" >/dev/null 2>&1
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() {
  local output=$1 text; shift
  for text in "$@"; do grep -qF -- "$text" "$output" || fail "\"$text\" not in $output"; done
}

# The copy: the scripts and the run's temporary folder's script; setup, cmake and ctest stand-ins
# that log their arguments (cmake makes the build folder it is given, as configuring does).
clone="$work/clone"
mkdir -p "$clone/tests" "$work/bin" && cp -r "$root/scripts" "$clone/" && cp "$root/tests/run-temp.sh" "$clone/tests/"
printf '#!/bin/sh\ncase "$1" in -h | --help) exec "%s/scripts/setup" "$@" ;; esac\necho "setup $*" >>"%s/calls"\n' \
  "$root" "$work" >"$clone/scripts/setup"
printf '#!/bin/sh\necho "cmake $*" >>"%s/calls"\n[ "$3" != -B ] || { mkdir -p "$4" && : >"$4/build.ninja"; }\n' "$work" \
  >"$work/bin/cmake"
cat >"$work/bin/ctest" <<STUB
#!/bin/sh
echo "ctest \$*" >>"$work/calls"
# As the run's fixtures would: its temporary folder and its server, then a long test.
if [ -n "\${QOR_STUB_RUN:-}" ]; then
  "$clone/tests/run-temp.sh" start "\$PWD" >/dev/null && "$clone/tests/run-temp.sh" in "\$PWD" "$clone/scripts/pg-cluster" start "\$PWD/test-server" >/dev/null &&
    : >"$work/started" && exec sleep 600
fi
STUB
chmod +x "$clone/scripts/setup" "$work/bin/cmake" "$work/bin/ctest"
export PATH="$work/bin:$PATH"

for script in test build pg-cluster setup; do
  "$clone/scripts/$script" --help >"$work/out.txt" 2>&1 || fail "scripts/$script --help exited $?"
  expect "$work/out.txt" "Usage:" "scripts/$script --help"
done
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
test|--timeout 60|unknown option '--timeout'
build|--frobnicate|unknown option '--frobnicate'
build|stray|unexpected argument 'stray'
build|--target|--target needs a value
build|--target=|--target needs a value
build|--sanitise|unknown option '--sanitise'
build|-j|-j needs a number of jobs
build|--jobs=0|the number of jobs must be a whole number from 1, not '0'
MISTAKES
[ ! -e "$clone/build" ] && [ ! -e "$clone/build-sanitize" ] || fail "a mistyped option made a build folder"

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

# Stopping a test server in a folder that is not there is a mistake, said.
"$clone/scripts/pg-cluster" stop "$work/nonexistent" >"$work/out.txt" 2>&1 && fail "pg-cluster stop of a missing folder exited 0"
expect "$work/out.txt" "pg-cluster: there is no folder $work/nonexistent; nothing was stopped"

# Interrupted (Ctrl-C reaches the whole run) once its server runs, the run stops the server and
# removes its temporary folder.
# (With job control the run is a process group of its own, and does not ignore the signal as a
# command in the background of a script would.)
set -m
QOR_STUB_RUN=1 "$clone/scripts/test" -j 2 >"$work/out.txt" 2>&1 &
run=$!
set +m
while [ ! -e "$work/started" ] && kill -0 "$run" 2>/dev/null; do sleep 0.2; done
[ -e "$work/started" ] || fail "the stand-in run did not start its server"
source "$clone/build/test-server/env"
temp=$(cat "$clone/build/test-temp")
kill -INT -- "-$run"
wait "$run"
[ ! -e "$clone/build/test-server/env" ] || fail "the interrupted run left its test server's env"
! qor_pg_running "$QOR_TEST_SERVER_HOME" || fail "the interrupted run left its test server running"
[ ! -e "$temp" ] && [ ! -e "$clone/build/test-temp" ] || fail "the interrupted run left its temporary folder $temp"
expect "$work/out.txt" "test: interrupted; the run's test server was stopped and its temporary folder removed"

# The run's temporary folder, as the tester (as root: the user nobody, since root may remove
# anything): made new for each run, the tester's and closed to others' listing and writing; what
# a killed program left read-only in it, or the folder of a run that never reached its end, does
# not stop the next run, which removes it; a link in it is neither followed nor changed.
tester=()
own="$work/own"
mkdir -p "$own/build" "$own/outside" && : >"$own/outside/kept" && chmod 555 "$own/outside"
cp "$root/tests/run-temp.sh" "$own/"
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$work" && chown -R nobody: "$own"
  tester=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi
as_tester() { "${tester[@]}" env TMPDIR="$own" "$@"; }
as_tester "$own/run-temp.sh" start "$own/build" >"$work/out.txt" 2>&1 || fail "the first start exited $?"
first=$(cat "$own/build/test-temp")
[ "$(stat -c '%a %U' "$first")" = "711 $(stat -c %U "$own")" ] || fail "the run's folder is $(stat -c '%a %U' "$first")"
as_tester "$own/run-temp.sh" in "$own/build" sh -c 'mkdir -p "$TMPDIR/held/deep" && : >"$TMPDIR/held/deep/file" &&
  ln -s "'"$own/outside"'" "$TMPDIR/held/link" && chmod 500 "$TMPDIR/held/deep" "$TMPDIR/held" && echo "in $TMPDIR"' \
  >"$work/out.txt" 2>&1 || fail "a command in the run's folder exited $?"
expect "$work/out.txt" "in $first"
as_tester "$own/run-temp.sh" start "$own/build" >"$work/out.txt" 2>&1 || fail "the start after a killed run exited $?"
second=$(cat "$own/build/test-temp")
[ ! -e "$first" ] || fail "the killed run's folder $first is still there"
[ "$second" != "$first" ] || fail "the next run took the same folder"
as_tester "$own/run-temp.sh" in "$own/build" sh -c 'mkdir -p "$TMPDIR/held" && chmod 500 "$TMPDIR/held"' || fail "the second run's command exited $?"
as_tester "$own/run-temp.sh" stop "$own/build" >"$work/out.txt" 2>&1 || fail "the stop exited $?"
[ ! -e "$second" ] && [ ! -e "$own/build/test-temp" ] || fail "the stop left $second"
[ "$(stat -c %a "$own/outside")" = 555 ] && [ -e "$own/outside/kept" ] || fail "the removal went through a link"
as_tester "$own/run-temp.sh" in "$own/build" true >"$work/out.txt" 2>&1 && fail "a command ran with no run's folder"
expect "$work/out.txt" "names no temporary folder of a run"

# Another account's checkout, built by its owner: each script says whose it is before any step
# (nothing installed, configured or built). Without root there is no other account to try it with.
if [ "$(id -u)" -eq 0 ]; then
  shared="$work/shared"
  mkdir -p "$shared/build" && cp -r "$clone/scripts" "$clone/tests" "$shared/" && : >"$shared/build/build.ninja"
  chmod -R a+rX "$shared" "$work/bin" && rm -f "$work/calls" && : >"$work/calls" && chmod 666 "$work/calls"
  for asked in "build -j 2" "test -j 2" "demo --batch" "demo --server --batch"; do
    # shellcheck disable=SC2086
    setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env -u XDG_RUNTIME_DIR \
      HOME=/nonexistent XDG_DATA_HOME=/nonexistent "$shared/scripts/"$asked >"$work/out.txt" 2>&1 &&
      fail "scripts/$asked ran in another account's checkout"
    expect "$work/out.txt" "${asked%% *}: this checkout ($shared) was built by root" "Work in a clone of your own: git clone --no-local -u 'git -c safe.directory=$shared upload-pack' $shared ~/qor"
    [ ! -s "$work/calls" ] || fail "scripts/$asked in another account's checkout ran $(cat "$work/calls")"
  done
else
  echo "not root: no other account's checkout to try the scripts in"
fi

if [ "$failures" -ne 0 ]; then
  cat "$work/out.txt" "$work/calls" 2>/dev/null
  exit 1
fi
echo "the scripts checked their options, stopped what an interrupted run started and removed each run's folder"

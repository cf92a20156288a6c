# Shared by the scripts: configuring a build folder once, building it, running its tests.
# Sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# qor_configure <folder> [cmake arguments]: configures the folder unless it already is; after
# that the build itself notices changed CMake files and new sources. Fails as cmake does: CMake
# writes build.ninja only once the whole configuration has been made, so a configuration that
# failed or was interrupted is made again by the next run.
# A ctest started in the folder while it is being configured finds the folder's lock already
# (run-lock.cmake, through the CTestCustom.cmake the configuration writes too): without it, it would
# find no test and pass ("Total Tests: 0").
qor_configure() {
  local folder=$1; shift
  if [ ! -f "$folder/build.ninja" ]; then
    mkdir -p -- "$folder"
    [ -f "$folder/CTestCustom.cmake" ] || printf 'include("%s/tests/run-lock.cmake")\n' "$root" >"$folder/CTestCustom.cmake"
    cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
}

# qor_build_folder [--sanitize]: the build folder the other scripts use, configured: build/, or
# build-sanitize/ for the build with the address and undefined-behaviour sanitizers. A folder that
# could not be configured is said, and fails: nothing can be built in it.
qor_build_folder() {
  local folder="$root/build" options=()
  if [ "${1:-}" = --sanitize ]; then
    folder="$root/build-sanitize"
    options=(-DQOR_SANITIZE=ON -DQOR_TEST_TIMEOUT=3600)
  fi
  if ! qor_configure "$folder" "${options[@]}" >&2; then
    echo "$(basename "$0"): $folder could not be configured (see above); nothing was built" >&2
    return 1
  fi
  echo "$folder"
}

# qor_interruptible <arguments>: runs the script again with Ctrl-C (and Quit) at their defaults when
# it was started with them ignored, as a shell without job control starts a command in the
# background, and as some editors and tools start theirs. A shell cannot trap a signal it was
# started ignoring, while ninja, ctest and cmake's own children take Ctrl-C all the same: the
# script would go on after them, unaware, to its next step (a build after an interrupted
# configuration) or end without saying it was stopped.
qor_interruptible() {
  local ignored again=${QOR_INTERRUPTIBLE_AGAIN:-}
  unset QOR_INTERRUPTIBLE_AGAIN
  ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$$/status" 2>/dev/null) || return 0
  # Bit 1 is SIGINT (2). (Bash ignores SIGQUIT itself, so whether Quit was ignored is not seen.)
  [ -z "$again" ] && [ -n "$ignored" ] && (( 0x$ignored & 0x2 )) && command -v perl >/dev/null || return 0
  QOR_INTERRUPTIBLE_AGAIN=1 exec perl -e '$SIG{INT} = $SIG{QUIT} = "DEFAULT"; exec { $ARGV[0] } @ARGV or die "perl: $ARGV[0]: $!\n"' \
    bash "$0" "$@"
}

# qor_usage_error <message>: a mistake in how the script was called, said in a line of its own,
# then where to look; nothing was installed, configured, built or started.
qor_usage_error() {
  local name
  name=$(basename "$0")
  echo "$name: $1" >&2
  echo "Try 'scripts/$name --help'." >&2
  exit 2
}

# qor_option_value <option> [value…]: the value given to an option that needs one; a missing or
# empty value, or the next option in its place, is a mistake said at once.
qor_option_value() {
  [ $# -ge 2 ] && [ -n "$2" ] && [[ "$2" != -* ]] || qor_usage_error "$1 needs a value${2:+, not '$2'}"
}

# qor_jobs <number>: a number of jobs, a whole number from 1.
qor_jobs() {
  [[ "$1" =~ ^[1-9][0-9]*$ ]] || qor_usage_error "the number of jobs must be a whole number from 1, not '$1'"
}

# qor_own_checkout <build folder> [name]: stops, before any step fails on it, when the checkout is
# another account's. A checkout is judged by who owns it, not by which build folder came first:
# a member of a group that shares it would otherwise make build-release/ or build-sanitize/ their
# own and lock its owner out of them, and every later step writes there (ninja's log, the tests'
# results, the demo's runtime folder). The way is a clone of one's own. In one's own checkout, a
# build folder another account made, or a checkout one cannot write, is said with what to do.
# Root writes everywhere and is not stopped, but for a path configuring cannot take (qor_checkout_path).
# The name said is the script's, or the one given.
qor_own_checkout() {
  local folder=$1 name=${2:-$(basename "$0")}
  qor_checkout_path
  [ "$(id -u)" -ne 0 ] || return 0
  if [ ! -O "$root" ]; then
    echo "$name: this checkout ($root) is $(stat -c %U "$root")'s; $(id -un) cannot build or test in" \
      "it. $(qor_clone_advice)" >&2
  elif [ -e "$folder" ] && [ ! -O "$folder" ]; then
    echo "$name: $folder in this checkout was made by $(stat -c %U "$folder"); $(id -un) cannot build in" \
      "it. Have $(stat -c %U "$folder") (or root) remove it, and run this again." >&2
  elif [ ! -e "$folder" ] && [ ! -w "$root" ]; then
    echo "$name: $(id -un) cannot write in this checkout ($root), so no build folder can be made in it;" \
      "give yourself the right to (chmod u+w \"$root\") and run this again." >&2
  else
    return 0
  fi
  exit 1
}

# qor_checkout_path: stops, before anything is configured, when the checkout's path holds a letter
# that the build cannot take in a path (qor_path_untakable), whoever runs the scripts (root too).
qor_checkout_path() {
  local shown
  shown=$(qor_path_untakable "$root") || return 0
  echo "$(basename "$0"): the path of this checkout ($root) holds $shown, which the build cannot take in a path" \
    "(CMake, Qt, Ninja or the shell of its commands): configuring or building would fail with a message that does" \
    "not say why (\"Could not find Qt6\", \"bad \$-escape\"). Move the checkout, or clone it, to a path without one." >&2
  exit 1
}

# qor_path_untakable <path>: the first letter of the path that the build cannot take in the path of
# its checkout, as it is said; fails when there is none. CMake and Qt's CMake packages take no
# double quote, semicolon, backslash, bracket or bar (configuring fails with a message about a
# missing Qt6 or compiler that does not say why); CMake's custom commands no '#' (configuring fails
# on every generated file); Ninja no '$' (configuring passes, and every build then fails with "bad
# $-escape"); the shell that runs the commands that generate data no quote, parenthesis,
# ampersand, angle bracket, star, question mark or tab; the linker's run path of the libraries no
# comma, nor a colon, which separates its folders (the programs made would not find the libraries
# they need). A blank, '=' and letters beyond ASCII are taken.
qor_path_untakable() {
  local letter
  for letter in '"' ';' '\' '[' ']' '|' '#' '$' "'" '`' '(' ')' '&' '<' '>' '*' '?' ',' ':' $'\t' $'\n'; do
    [[ "$1" != *"$letter"* ]] && continue
    case "$letter" in
      $'\n') echo "a line break" ;;
      $'\t') echo "a tab" ;;
      "'") echo "\"'\"" ;;
      *) echo "'$letter'" ;;
    esac
    return 0
  done
  return 1
}

# qor_quote <text>: the text as one word of the shell, to be pasted into a command as it is:
# bare when it can be, else in double quotes when nothing in it is special there, else in single
# quotes.
qor_quote() {
  if [[ "$1" =~ ^[][A-Za-z0-9_./~:@%+=,-]+$ ]]; then
    printf '%s' "$1"
  elif [[ "$1" != *[\"\$\`\\!]* ]]; then
    printf '"%s"' "$1"
  else
    printf "'%s'" "${1//\'/\'\\\'\'}"
  fi
}

# qor_clone_advice: how to make a clone of one's own of this checkout. Git refuses to read another
# account's repository ("dubious ownership"); trusting it for the one remote, not in one's
# settings for good, is enough: as the upload-pack of the clone, and kept as the remote's for the
# fetches after it. A clone asks for the repository's own folder and a fetch for the checkout's
# .git: both are trusted, and for a worktree, whose .git names its folder, that folder too. The
# clone goes to ~/qor, or to the first of ~/qor-2, ~/qor-3… that is free, since git clones into no
# folder that exists.
qor_clone_advice() {
  local trusted gitdir pack name=qor number=1
  while [ -e "${HOME:-/nonexistent}/$name" ] || [ -L "${HOME:-/nonexistent}/$name" ]; do
    number=$((number + 1)); name="qor-$number"
  done
  if [ -e "$root/.git" ]; then
    trusted="-c safe.directory=$(qor_quote "$root/.git")"
    gitdir=$(sed -n 's/^gitdir: //p' "$root/.git" 2>/dev/null | head -n 1)
    [ -z "$gitdir" ] || [[ "$gitdir" == /* ]] || gitdir="$root/$gitdir"
    [ -z "$gitdir" ] || trusted+=" -c safe.directory=$(qor_quote "$gitdir")"
  else
    trusted="-c safe.directory=$(qor_quote "$root")"
  fi
  pack="git $trusted upload-pack"
  echo "Work in a clone of your own: git clone --no-local -u $(qor_quote "$pack")" \
    "--config $(qor_quote "remote.origin.uploadpack=$pack") $(qor_quote "$root") ~/$name, then run the scripts in ~/$name."
}

# ---- Records: key=value lines, one a line, the value verbatim to the end of its line. They are
# read by qor_record_value (and the test programs), never sourced, so a path may hold spaces and
# any letter; a line break, which no line can keep, is refused when written.

# qor_record_write <file> <key=value>…: writes the record whole (a temporary file beside it, renamed
# over it), readable by this user alone.
qor_record_write() {
  local file=$1 line temp; shift
  for line in "$@"; do
    [[ "$line" != *$'\n'* ]] || { echo "$(basename "$0"): a line break in ${line%%=*} cannot be recorded: choose a path without one" >&2; return 1; }
  done
  temp=$(umask 077 && qor_temp_beside "$file") || return 1
  printf '%s\n' "$@" >"$temp" && mv -f -- "$temp" "$file" || { rm -f -- "$temp"; return 1; }
}

# qor_temp_beside <file>: makes the temporary file that a file is written into before it is renamed
# over it, and prints its name: hidden, beside it, ".<name>.XXXXXX", as the programs write theirs
# (AtomicFile), so that one pattern (qor_remove_leftovers) finds what any writer killed before its
# rename left.
qor_temp_beside() { mktemp "$(dirname -- "$1")/.$(basename -- "$1").XXXXXX"; }

# qor_remove_leftovers <folder> <name pattern>: removes the temporary files (qor_temp_beside) that
# writers killed before their rename left beside the files of the pattern's name.
qor_remove_leftovers() {
  # shellcheck disable=SC2086
  rm -f -- "$1"/.$2.??????
}

# qor_record_value <file> <key>: the key's value; fails when the file or the key is missing.
qor_record_value() {
  [ -f "$1" ] && awk -v key="$2" 'index($0, key "=") == 1 { print substr($0, length(key) + 2); found = 1; exit }
    END { exit !found }' "$1"
}

# ---- What a run made, and whether it is still going. A folder a run made holds a mark with a
# random token that the run's record keeps too (both readable by the run's user alone), so that a
# record another account planted, naming any other folder, never gets that folder removed. A run
# is its owning process (ctest, or the script that started a server) by process id and start time,
# so that a pid used again is not taken for the run.

qor_token() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }

# qor_mark_made <folder> <token>: marks a folder this run has just made.
qor_mark_made() { (umask 077 && printf '%s\n' "$2" >"$1/.qor-made"); }

# qor_made_by <folder> <token> <name pattern>: whether the folder is one a run made with this
# token: a real folder (not a link) of the pattern's name, this user's (or root's to judge), whose
# mark, this user's too, holds the token.
qor_made_by() {
  local folder=$1 token=$2 pattern=$3 mark="$1/.qor-made"
  [ -n "$folder" ] && [ -n "$token" ] && [ -d "$folder" ] && [ ! -L "$folder" ] || return 1
  # shellcheck disable=SC2053
  [[ "$(basename -- "$folder")" == $pattern ]] || return 1
  [ "$(id -u)" -eq 0 ] || { [ -O "$folder" ] && [ -O "$mark" ]; } || return 1
  [ -f "$mark" ] && [ ! -L "$mark" ] && [ "$(head -c 64 -- "$mark")" = "$token" ]
}

# qor_process_identity <pid>: the process's id and start time, which together name it for good.
qor_process_identity() {
  local pid=$1 stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  # Field 22 of the line is the start time: the 20th after the command's name.
  # shellcheck disable=SC2086
  set -- $stat
  echo "$pid:${20}"
}

# qor_process_alive <identity>: whether the process it names still runs.
qor_process_alive() {
  local state
  [ -n "$1" ] && [ "$(qor_process_identity "${1%%:*}")" = "$1" ] || return 1
  # A process that has ended but was not yet reaped by its parent is not going.
  state=$(cat "/proc/${1%%:*}/stat" 2>/dev/null) || return 1
  state=${state##*) }
  [[ "${state:0:1}" != [ZX] ]]
}

# qor_other_run <run> <script token>: whether the run a record names (see qor_process_identity) is
# still going and is not the caller's: neither the ctest that started the caller nor the
# scripts/test run (QOR_TEST_RUN) that the record names.
qor_other_run() {
  qor_process_alive "$1" || return 1
  [ "$1" != "$(qor_process_identity "$PPID")" ] || return 1
  [ -z "$2" ] || [ "$2" != "${QOR_TEST_RUN:-}" ]
}

# ---- One run at a time in a build folder: scripts/test, or a ctest started on its own (the build
# folder's CTestCustom.cmake, through tests/run-lock.sh). The folder's lock (run.lock, flock) is held
# by the run's keeper alone: a process in a session of its own that nothing the run starts
# inherits the lock from, so that a leftover of a test never holds it. The keeper waits for the
# run to end, however it ends (kill -9 included), then ends what the run started (qor_end_run) and
# only then lets the lock go. What the run started is known by the run's token in its environment
# (QOR_TEST_RUN), which every program the run starts inherits whatever process group or session it
# moves to; a program that empties its environment is beyond it.

# qor_lock_take <lock file> <what> <run> <where> <advice> [wait] [shared | look]: takes the lock
# (flock) for the run (see qor_process_identity), on a descriptor left open in qor_lock_fd, and
# records in the file who holds it. When another run holds it, says whose and what to do (after
# "Wait for it to end and run this again", the advice), and fails, touching nothing of it; with
# "wait", says whose it is and waits for it to end instead (qor_lock_wait). When the run that took it
# has ended and what it started holds it still (a host finishing its copy, initdb), says which
# process that is (after a second, when it has not ended by then), and waits for it a minute at
# most; one that is stopped (kill -STOP) is said at once and not waited for. "shared" takes it
# shared with others that take it so (a build folder's build.lock); "look" too, without recording
# it, for a look that lasts a moment and leaves the record to those that hold it for long.
qor_lock_fd=""
qor_lock_take() {
  local lock=$1 what=$2 run=$3 where=$4 advice=$5 wait=${6:-} share=${7:-} fd holder name left pid self mode=-x
  name=$(basename "${what%% *}")
  [ -z "$share" ] || mode=-s
  exec {fd}>>"$lock"
  if ! flock -n "$mode" "$fd"; then
    holder=$(qor_record_value "$lock" holder 2>/dev/null || echo "another process")
    if [ -n "$wait" ] && qor_process_alive "$(qor_record_value "$lock" run 2>/dev/null)"; then
      echo "$name: waiting for the run going in $where ($holder) to end; it is left alone (Ctrl-C stops waiting)" >&2
      qor_lock_wait "$fd" "$mode" "$name" "the run going in $where ($holder)" || { exec {fd}>&-; return 1; }
    elif qor_process_alive "$(qor_record_value "$lock" run 2>/dev/null)"; then
      echo "$name: a run is going in $where ($holder); it is left alone. Wait for it to end and run this again$advice." >&2
      exec {fd}>&-
      return 1
    fi
  fi
  if ! flock -n "$mode" "$fd"; then
    self=$BASHPID
    left=$(qor_lock_users "$lock" "$self")
    if [ -n "$left" ] && [ -z "$(qor_lock_users "$lock" "$self" running)" ]; then
      pid=${left#process }; pid=${pid%% *}
      echo "$name: the run in $where ($holder) has ended, but $left, which it started, holds its lock and is stopped;" \
        "it is left alone. Let it go on (kill -CONT $pid) or end it (kill $pid), and run this again." >&2
      exec {fd}>&-
      return 1
    fi
    # (What ends within a second, as a keeper that has just seen its run end, is not spoken of.)
    # (A second at a time, so that a stop is obeyed at once.)
    local seconds=0
    until flock -w 1 "$mode" "$fd"; do
      [ "$seconds" -gt 0 ] ||
        echo "$name: the run in $where ($holder) has ended; waiting a minute at most for ${left:-what it started}, which holds its lock, to end" >&2
      seconds=$((seconds + 1))
      [ "$seconds" -le 60 ] || {
        echo "$name: ${left:-what the run ($holder) started} still holds the lock of $where after a minute; it is left" \
          "alone. Wait for it to end, or end it, and run this again$advice." >&2
        exec {fd}>&-
        return 1
      }
    done
  fi
  # Written in place: a file renamed over it would be another file, and its lock another lock.
  [ "$share" = look ] ||
    printf 'holder=%s\nrun=%s\n' "$what, process ${run%%:*} of $(id -un), since $(date '+%H:%M:%S')" "$run" >"$lock"
  qor_lock_fd=$fd
}

# qor_lock_wait <descriptor> <-x | -s> <name> <what is waited for>: waits until the lock on the
# descriptor is taken, exclusive or shared. The wait sleeps in the kernel (flock, as a child that a
# stop ends at once: qor_run_child) and says again every minute what it waits for, which is in
# qor_waiting_for meanwhile, for a stop to say. Fails when the wait was ended otherwise.
qor_waiting_for=""
qor_lock_wait() {
  local fd=$1 mode=$2 name=$3
  qor_waiting_for=$4
  until qor_run_child flock "$mode" -w 60 "$fd"; do
    # (flock fails with 1 when its time is up.)
    [ "$qor_child_status" -eq 1 ] || { qor_waiting_for=""; return 1; }
    echo "$name: still waiting for $qor_waiting_for to end" >&2
  done
  qor_waiting_for=""
}

# qor_lock_users <lock file> <caller's process id> [running]: the processes that have the lock file
# open, the caller and this shell aside, as "process <id> (<name>)" (the first when there are
# several), or only those not stopped.
qor_lock_users() {
  local entry pid state
  for entry in /proc/[0-9]*/fd/*; do
    pid=${entry#/proc/}; pid=${pid%%/*}
    [ "$pid" != "$2" ] && [ "$pid" != "$BASHPID" ] && [ "$entry" -ef "$1" ] 2>/dev/null || continue
    state=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    state=${state##*) }
    [ -z "${3:-}" ] || [[ "${state:0:1}" != [Tt] ]] || continue
    echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null))"
    return 0
  done
}

# ---- What is built in a build folder: its build lock (build.lock, flock) is held exclusive while
# the folder is configured or built (scripts/build, the build of a test run or of the demo,
# scripts/bench), and shared while what was built is in use and must stay as it is (a test run once
# it has built, a ctest started on its own, the demo's look at whether its host is built). So a
# build waits for a build and for the tests that are going, and the demo's host, once it is built,
# runs beside a test run. A test run and a ctest are refused beside a build, as beside a run.

# qor_build_hold <build folder> <what> [wait]: holds the build folder exclusive while this script
# configures or builds it, on a descriptor that the script's steps inherit, so that a build it
# started holds the folder as long as it goes on, also after the script was killed. The build
# that a test run or the demo starts is in their hold already: QOR_BUILD_HOLDER names the run that
# holds it for this build (see qor_process_identity). Beside another run or build, waits for it to
# end (wait), or says whose it is and fails.
qor_build_hold() {
  local folder=$1 what=$2 holder
  mkdir -p -- "$folder"
  holder=$(qor_record_value "$folder/build.lock" run 2>/dev/null) || holder=""
  if [ -n "${QOR_BUILD_HOLDER:-}" ] && [ "$holder" = "$QOR_BUILD_HOLDER" ] && qor_process_alive "$holder"; then return 0; fi
  qor_lock_take "$folder/build.lock" "$what" "$(qor_process_identity $$)" "$folder" ", or work in another clone" "${3:-}"
}

# qor_run_lock <build folder> <what> <run> [uses]: takes the build folder's lock for the run
# (qor_lock_take), with "uses" its build lock too, shared (a ctest on its own, which builds
# nothing), hands them to a keeper (which says what it could not end on standard error, or into
# qor_keeper_messages when that names a file) and exports the run's token (QOR_TEST_RUN) and the
# run (QOR_RUN). When another run, or with "uses" a build, holds them, says whose and fails,
# touching nothing of it.
qor_keeper_messages=""
qor_run_lock() {
  local folder=$1 what=$2 run=$3 uses=${4:-} fd messages=2 built=""
  mkdir -p -- "$folder"
  qor_lock_take "$folder/run.lock" "$what" "$run" "$folder" ", or work in another clone" || return 1
  fd=$qor_lock_fd
  if [ -n "$uses" ]; then
    qor_lock_take "$folder/build.lock" "$what" "$run" "$folder" ", or work in another clone" "" shared ||
      { exec {fd}>&-; qor_lock_fd=""; return 1; }
    built=$qor_lock_fd
  fi
  QOR_TEST_RUN=$(qor_token)
  QOR_RUN=$run
  export QOR_TEST_RUN QOR_RUN
  # The token reaches the keeper under another name: it must not take itself for a program of
  # the run, nor show the token on its command line.
  [ -z "$qor_keeper_messages" ] || exec {messages}>>"$qor_keeper_messages"
  env -u QOR_TEST_RUN QOR_RUN_TOKEN="$QOR_TEST_RUN" setsid bash "$root/tests/run-lock.sh" keep "$folder" "$run" \
    </dev/null >/dev/null 2>&"$messages" &
  [ "$messages" = 2 ] || exec {messages}>&-
  exec {fd}>&-
  [ -z "$built" ] || exec {built}>&-
  qor_lock_fd=""
}

# qor_run_keep <build folder> <run>: the keeper's work (see qor_run_lock), with the lock open and
# the run's token in QOR_RUN_TOKEN.
qor_run_keep() {
  local folder=$1 run=$2
  trap '' INT HUP QUIT
  # The token is taken up only now, so that no waiting of the keeper's is taken for the run's.
  qor_wait_for_end "$run"
  export QOR_TEST_RUN=$QOR_RUN_TOKEN
  unset QOR_RUN_TOKEN
  qor_end_run "$folder" || echo "the run (process ${run%%:*}) in $folder has ended; the above was left" >&2
  # A listing (QOR_RUN_KEEP_LOG, see tests/run-lock.sh) leaves the last run's log as it found it.
  if [ -n "${QOR_RUN_KEEP_LOG:-}" ] && [ -f "$QOR_RUN_KEEP_LOG.kept" ]; then
    mv -f -- "$QOR_RUN_KEEP_LOG.kept" "$QOR_RUN_KEEP_LOG"
  fi
}

# qor_wait_for_end <run>: waits until the process the run names (see qor_process_identity) has ended,
# however it ends, without looking again and again: through a descriptor of the process itself
# (pidfd), which the kernel marks when it ends. The process is checked to be the run's once that
# descriptor is open, so that a process id used again is not waited for. Where the kernel has no
# such descriptor, it looks once a second.
qor_wait_for_end() {
  local status=0
  perl -e 'my ($pid, $start) = split /:/, $ARGV[0];
    my $fd = syscall(434, $pid + 0, 0);
    exit 3 if $fd < 0;
    open(my $stat, "<", "/proc/$pid/stat") or exit 0;
    my $line = <$stat>; close($stat);
    $line =~ s/^.*\) //s;
    my @field = split / /, $line;
    exit 0 if $field[19] ne $start || $field[0] =~ /^[ZX]$/;
    my $watched = ""; vec($watched, $fd, 1) = 1;
    1 while select(my $ready = $watched, undef, undef, undef) < 0 && $!{EINTR};
    exit 0' "$1" 2>/dev/null || status=$?
  [ "$status" -ne 0 ] || return 0
  while qor_process_alive "$1"; do sleep 1 || true; done
}

# qor_descendants <process id>: the ids of the process's descendants, children first.
qor_descendants() {
  # (A process may end while the files are read: what cannot be read is left out, not an error.)
  { cat /proc/[0-9]*/stat 2>/dev/null || true; } |
    awk -v root="$1" '{ pid = $1; sub(/^.*\) /, ""); split($0, field, " "); parent[pid] = field[2] }
    END {
      found[root] = 1; more = 1
      while (more) {
        more = 0
        for (pid in parent) if (!(pid in found) && (parent[pid] in found)) { found[pid] = 1; order[++count] = pid; more = 1 }
      }
      for (i = 1; i <= count; ++i) printf "%s ", order[i]
    }'
}

# qor_stop_child [patient]: ends the step the script waits on (qor_run_child) with all it started, as a
# terminal's Ctrl-C ends a job: TERM to the child and every process under it (and CONT, since a
# stopped one takes no TERM), KILL to what is left of them after five seconds, unless patient (a
# program that undoes what it began before it ends); then waits for the child. Its status in
# qor_child_status. Nothing to do when the step has ended.
qor_stop_child() {
  local pids status=0 tenths=0 patient=${1:-}
  [ -n "$qor_child" ] && [ -z "$qor_child_status" ] || return 0
  pids="$qor_child $(qor_descendants "$qor_child")"
  # (A process of the list may have ended meanwhile: its kill fails, the others' do not.)
  # shellcheck disable=SC2086
  { kill -TERM $pids; kill -CONT $pids; } 2>/dev/null || true
  while kill -0 "$qor_child" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$qor_child/stat" 2>/dev/null)" != Z ]; do
    tenths=$((tenths + 1))
    # shellcheck disable=SC2086
    [ "$tenths" -ne 50 ] || [ -n "$patient" ] || kill -KILL $pids $(qor_descendants "$qor_child") 2>/dev/null || true
    sleep 0.1
  done
  wait "$qor_child" 2>/dev/null || status=$?
  qor_child_status=$status
}

# qor_end_run <build folder>: ends what the run (QOR_TEST_RUN) started: stops its test server, ends
# every program still going with its token, and removes its temporary folder. Sets qor_run_ended to
# what it stopped or removed (empty when nothing), and fails, having said why, when something
# could not be stopped, ended or removed. Each step touches only what carries the run's token, so
# that after a whole run, or a second time, there is nothing left for it.
qor_run_ended=""
qor_end_run() {
  local folder=$1 failed=0 server=false temp=false
  qor_run_ended=""
  if [ "$(qor_record_value "$folder/test-server/env" QOR_TEST_SERVER_SCRIPT 2>/dev/null)" = "$QOR_TEST_RUN" ]; then
    "$root/scripts/pg-cluster" stop "$folder/test-server" >/dev/null || failed=1
    server=true
  fi
  qor_end_processes "$QOR_TEST_RUN" || failed=1
  if [ "$(qor_record_value "$folder/test-temp" script 2>/dev/null)" = "$QOR_TEST_RUN" ]; then
    "$root/tests/run-temp.sh" stop "$folder" || failed=1
    temp=true
  fi
  # Only what there was: a run of programs that need no server has none to stop.
  case "$server $temp" in
    "true true") qor_run_ended="the run's test server was stopped and its temporary folder removed" ;;
    "true false") qor_run_ended="the run's test server was stopped" ;;
    "false true") qor_run_ended="the run's temporary folder was removed" ;;
  esac
  return "$failed"
}

# qor_processes_of <token>: the process ids of the programs whose environment holds the run's token.
qor_processes_of() {
  ( unset QOR_TEST_RUN
    grep -lsxzF -- "QOR_TEST_RUN=$1" /proc/[0-9]*/environ | sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' | tr '\n' ' ' ) || true
}

# qor_end_processes <token>: ends every program of the run: TERM (and CONT, since a stopped program
# takes no TERM), KILL for one still there after five seconds; fails, saying which, when one is
# still there five seconds later (a program stuck in the kernel).
qor_end_processes() {
  local pids start=$SECONDS
  [ -n "$1" ] || return 0
  while pids=$(qor_processes_of "$1") && [ -n "$pids" ]; do
    if [ $((SECONDS - start)) -gt 10 ]; then
      echo "$(basename "$0"): the run's processes $pids could not be ended" >&2
      return 1
    fi
    # shellcheck disable=SC2086
    if [ $((SECONDS - start)) -lt 5 ]; then kill -TERM $pids; kill -CONT $pids; else kill -KILL $pids; fi 2>/dev/null
    sleep 0.1
  done
}

# qor_run_child <command…>: runs the command and waits for it. It stays in this script's process
# group, so in the terminal's foreground when the script is: a group of its own would be in the
# background, and under `stty tostop` its first line to the terminal would stop it. Ctrl-C and
# Quit are left at their defaults, which bash would have it ignore. A signal this script traps
# ends the wait at once, so its trap runs while the command is still going: its process id is in
# qor_child, and its status, once the wait for it has ended, in qor_child_status.
qor_child=""
qor_child_status=""
qor_run_child() {
  local status=0
  # A program takes the subshell's place, so that a stop reaches it and not a shell waiting on it,
  # whose own end by the stop would hide how the program ended.
  (
    trap - INT QUIT
    if [ "$(type -t "$1")" = file ]; then exec "$@"; fi
    "$@"
  ) </dev/null &
  qor_child=$!
  qor_child_status=""
  wait "$qor_child" || status=$?
  qor_child_status=$status
  return "$status"
}

# qor_private_runtime <folder>: sets XDG_RUNTIME_DIR, when the session has none, to a folder of
# the build that only this user can enter, so that Qt neither warns nor writes to /tmp. In a
# checkout another account built, that folder is the other account's: said, with what to do.
qor_private_runtime() {
  [ -z "${XDG_RUNTIME_DIR:-}" ] || return 0
  local runtime="$1/runtime"
  if { [ -e "$runtime" ] && [ ! -O "$runtime" ]; } || ! (umask 077 && mkdir -p "$runtime") 2>/dev/null ||
    ! chmod 700 "$runtime" 2>/dev/null; then
    echo "$(basename "$0"): $runtime belongs to $(stat -c %U "$runtime" 2>/dev/null || stat -c %U "$1"), who built this" \
      "checkout; $(id -un) cannot use it. $(qor_clone_advice)" >&2
    exit 1
  fi
  export XDG_RUNTIME_DIR="$runtime"
}

# qor_sanitizer_options: a finding stops its program and fails its test; known leaks of the
# libraries underneath are suppressed. The runtime of g++ 12 reads some blocks of a thread's
# dynamic TLS as blocks of an old glibc and its leak check then crashes at exit, now and then, in a
# program with threads ("Tracer caught signal 11"): its __tls_get_addr interceptor stays off.
qor_sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$root/scripts/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# qor_ctest <folder> [-j N] [ctest arguments]: every test program of the folder, N at once, or as
# many as there are processors.
qor_ctest() {
  local folder=$1 jobs; shift
  jobs=$(nproc)
  if [ "${1:-}" = -j ]; then jobs=$2; shift 2; fi
  (cd "$folder" && ctest --output-on-failure -j "$jobs" "$@")
}

# ---- Private PostgreSQL clusters: the tests' (scripts/pg-cluster) and the demo's (scripts/demo
# --server). A cluster lives in a home folder: its data in home/data, its log and TLS files in
# home itself. Its Unix socket does not: a socket's path takes at most 107 bytes, and libpq reads a
# socket folder as a comma-separated list of hosts, so a home below a long TMPDIR or a data folder
# with a comma in its name could not hold it. Each start makes the socket a short folder of its own
# in /tmp (see qor_pg_socket_folder), which goes when the server stops. The server refuses to run
# as root, so a root user runs it as the "postgres" user, who must be able to reach the home folder.

# qor_pg_bin: the folder of the newest PostgreSQL programs installed.
qor_pg_bin() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -x "$bin/initdb" ] || { echo "PostgreSQL is not installed (scripts/setup installs it)" >&2; return 1; }
  echo "$bin"
}

# qor_pg_as_server <command…>: runs the command as the user the server runs as.
qor_pg_as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# qor_pg_temp: the folder that a cluster made for a while (the test server's) has its home in: TMPDIR,
# or /tmp without one. The server's user must reach the home through it: for root, whose server
# runs as postgres, a TMPDIR closed to that user (root's own 0700 one, as some CI make) gives way to
# /tmp, where the home, made 0700 and the server user's, is no less private.
qor_pg_temp() {
  local temp=${TMPDIR:-/tmp}
  [ "$(id -u)" -ne 0 ] || qor_pg_as_server test -x "$temp" 2>/dev/null || temp=/tmp
  printf '%s\n' "$temp"
}

# qor_pg_superuser: the cluster's superuser, who connects over the socket without a password, as
# the system user the server runs as (or root, which runs the server as that user) and nobody else.
qor_pg_superuser() {
  if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# qor_pg_init <home> <days> [setting…]: makes the cluster in home (which must exist, be the server
# user's and be closed to everybody else): TLS with a certificate authority of its own that signs
# the server's certificate for localhost and 127.0.0.1 (valid for days), a loopback address (the
# socket's folder is given at each start, see qor_pg_start), password logins (SCRAM)
# over both but the superuser's over the socket, and over the loopback address only with TLS and
# only for the two roles, as docs/server.md sets a server up. The superuser's socket line checks
# the system user (peer): the server's user, and root where root runs the scripts. Each further
# setting is a line of postgresql.conf.
qor_pg_init() {
  local home=$1 days=$2 bin superuser; shift 2
  bin=$(qor_pg_bin); superuser=$(qor_pg_superuser)
  qor_pg_as_server "$bin/initdb" -D "$home/data" -U "$superuser" --locale=C -E UTF8 --auth-local=peer \
    --auth-host=scram-sha-256 >"$home/initdb.log" 2>&1 || { cat "$home/initdb.log" >&2; return 1; }
  qor_pg_certificates "$home" "$days"
  {
    echo "listen_addresses = '127.0.0.1'"
    echo "ssl = on"
    echo "ssl_cert_file = $(qor_pg_setting "$home/server.crt")"
    echo "ssl_key_file = $(qor_pg_setting "$home/server.key")"
    echo "password_encryption = 'scram-sha-256'"
    # Its dynamic shared memory in the data folder, not in /dev/shm: a server ended by an immediate
    # stop (or a kill) leaves its segments behind, which then go with the cluster's folder.
    echo "dynamic_shared_memory_type = mmap"
    printf '%s\n' "$@"
  } | qor_pg_as_server tee -a "$home/data/postgresql.conf" >/dev/null
  printf 'local all %s peer map=qor_superuser\nlocal all all scram-sha-256\nhostssl all ADSSYS,Trevalin 127.0.0.1/32 scram-sha-256\n' \
    "$superuser" | qor_pg_as_server tee "$home/data/pg_hba.conf" >/dev/null
  printf 'qor_superuser %s %s\n' "$(id -un)" "$superuser" "$superuser" "$superuser" | sort -u |
    qor_pg_as_server tee "$home/data/pg_ident.conf" >/dev/null
}

# qor_pg_setting <text>: the text as a string value of postgresql.conf.
qor_pg_setting() { printf "'%s'" "${1//\'/\'\'}"; }

# qor_pg_certificates <home> <days>: the cluster's certificate authority (ca.crt) and the
# server's certificate signed by it, so that clients can verify the server as an Internet
# connection does.
qor_pg_certificates() {
  local home=$1 days=$2
  (
    cd "$home" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -days "$days" -subj "/CN=Qor private CA" \
      -keyout ca.key -out ca.crt 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days "$days" \
      -extfile server.ext -out server.crt 2>/dev/null
    chmod 600 server.key ca.key
    [ "$(id -u)" -ne 0 ] || chown postgres: server.key server.crt ca.crt
  )
}

# qor_pg_start <home> [port]: starts the cluster on the port, or on a free one between 20000 and
# 39999 when none is given or it is taken, with its socket in a folder made for this start; prints
# the port. The server keeps none of the caller's descriptors but its log (see
# qor_without_inherited). A stop (TERM, INT, HUP) while it starts ends that start: a server it
# began is stopped, and the socket's folder goes, so that nothing of the start is left but a
# server that runs and uses the folder.
qor_pg_start() {
  local home=$1 port=${2:-} bin attempt socket="" traps
  # (The traps are the shell's own while it starts, and given back after: a step of a script runs
  # this in a shell of its own, which a stop must find at work, not gone.)
  traps=$(trap -p TERM INT HUP)
  trap 'qor_pg_start_stopped "$home" "$socket" 143' TERM
  trap 'qor_pg_start_stopped "$home" "$socket" 130' INT
  trap 'qor_pg_start_stopped "$home" "$socket" 129' HUP
  bin=$(qor_pg_bin) && socket=$(qor_pg_socket_folder) || { trap - TERM INT HUP; eval "$traps"; return 1; }
  for attempt in 0 1 2 3 4 5 6 7 8; do
    [ -n "$port" ] || port=$((20000 + RANDOM % 20000))
    # pg_ctl hands these options to a shell: the folder's name is plain letters, as mktemp makes it.
    if qor_without_inherited qor_pg_as_server "$bin/pg_ctl" -D "$home/data" -o "-p $port -k $socket" \
      -l "$home/server.log" -w -t 60 start </dev/null >/dev/null 2>&1; then
      # Kept beside the cluster: a server that ends as it should takes its postmaster.pid, which
      # names the folder, with it, and leaves the folder (see qor_pg_stop).
      printf '%s\n' "$socket" >"$home/socket" 2>/dev/null || true
      trap - TERM INT HUP; eval "$traps"
      echo "$port"
      return 0
    fi
    port=""
  done
  cat "$home/server.log" >&2
  qor_pg_as_server rmdir -- "$socket" 2>/dev/null || true
  trap - TERM INT HUP; eval "$traps"
  return 1
}

# qor_pg_start_stopped <home> <socket folder> <status>: a start stopped by a signal ends, having
# undone what it began (qor_pg_start_undo).
qor_pg_start_stopped() {
  trap '' TERM INT HUP
  [ -z "$2" ] || qor_pg_start_undo "$1" "$2"
  exit "$3"
}

# qor_pg_start_undo <home> <socket folder>: what a start that was stopped began: the server that
# uses the folder, stopped (it may have been started a moment before the stop), and the folder.
qor_pg_start_undo() {
  local home=$1 socket=$2 named
  # (No other server runs on the cluster while a start of it goes: the start would have failed.)
  named=$(qor_pg_server_record "$home" 5) || named=""
  if { [ -z "$named" ] || [ "$named" = "$socket" ]; } && qor_pg_running "$home"; then
    qor_pg_as_server "$(qor_pg_bin)/pg_ctl" -D "$home/data" -m fast -w stop </dev/null >/dev/null 2>&1 || true
  fi
  qor_pg_socket_remove "$socket" "$home/data"
}

# qor_without_inherited <command…>: runs the command without any descriptor of this shell's but
# standard input, output and error. A program that outlives the script (a database server) would
# otherwise hold what the script had open, a pipe its output is read through (tee, CI, an editor's
# console, $(…)) among them, which then never ends.
qor_without_inherited() (
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || exec {fd}>&-
  done
  "$@"
)

# qor_pg_socket_folder: makes the folder for a server's socket and prints it: short and plain
# (/tmp/qor-pg.XXXXXX) whatever TMPDIR and the cluster's folder are, made by the server's own
# user, so that it is that user's alone (0700), and checked to be a real folder, not a link
# another account put there. Not in /run/user: the postgres user, as whom root runs the server,
# has none, and a user's goes at logout while the demo's server may run on.
qor_pg_socket_folder() {
  local socket
  socket=$(qor_pg_as_server mktemp -d /tmp/qor-pg.XXXXXX) && [ -d "$socket" ] && [ ! -L "$socket" ] &&
    [ "$(stat -c '%a %U' -- "$socket")" = "700 $(qor_pg_superuser)" ] ||
    { echo "$(basename "$0"): no folder for the database server's socket could be made in /tmp" >&2; return 1; }
  printf '%s\n' "$socket"
}

# qor_pg_server_record <home> <line>: a line of the server's postmaster.pid, which it writes when it
# starts and removes when it stops: 2 its data folder, 5 its socket's folder.
qor_pg_server_record() {
  sed -n "$2p" "$1/data/postmaster.pid" 2>/dev/null | grep .
}

# qor_pg_socket <home>: the folder of the running cluster's socket, for a client's host.
qor_pg_socket() {
  qor_pg_server_record "$1" 5 || { echo "$(basename "$0"): the database server in $1 is not running" >&2; return 1; }
}

# qor_pg_socket_remove <folder> <data folder>: removes a stopped server's socket folder, when it is
# one that qor_pg_socket_folder made for the server's user, and holds nothing but what that
# cluster's server left there (nothing, after a stop; its socket and lock, after a crash).
qor_pg_socket_remove() {
  local socket=$1 data=$2 lock
  [[ "$socket" =~ ^/tmp/qor-pg\.[A-Za-z0-9]{6}$ ]] && [ -d "$socket" ] && [ ! -L "$socket" ] &&
    [ "$(stat -c %U -- "$socket")" = "$(qor_pg_superuser)" ] || return 0
  for lock in "$socket"/.s.PGSQL.*.lock; do
    [ -f "$lock" ] && [ "$(sed -n 2p "$lock" 2>/dev/null)" = "$data" ] || continue
    qor_pg_as_server rm -f -- "${lock%.lock}" "$lock"
  done
  qor_pg_as_server rmdir -- "$socket" 2>/dev/null || true
}

# qor_pg_running <home>: whether the cluster's server runs.
qor_pg_running() {
  qor_pg_as_server "$(qor_pg_bin)/pg_ctl" -D "$1/data" status >/dev/null 2>&1
}

# qor_pg_stop <home> [mode]: stops the cluster's server (fast unless a mode is given) and removes
# its socket's folder, also the one of a server that a signal ended; one that was not running is
# stopped. A server that is still running after it is said, and fails.
qor_pg_stop() {
  local output socket data
  socket=$(qor_pg_server_record "$1" 5) || socket=$(cat -- "$1/socket" 2>/dev/null) || socket=""
  data=$(qor_pg_server_record "$1" 2) || data=""
  if ! output=$(qor_pg_as_server "$(qor_pg_bin)/pg_ctl" -D "$1/data" -m "${2:-fast}" -w stop 2>&1) &&
    qor_pg_running "$1"; then
    echo "$(basename "$0"): the database server in $1 did not stop: $output" >&2
    return 1
  fi
  [ -z "$socket" ] || qor_pg_socket_remove "$socket" "$data"
}

# qor_pg_stop_all <home> [mode]: stops whatever runs on the cluster, also one whose making was cut
# short (its maker killed): its server as qor_pg_stop does (fast unless a mode is given), then what
# pg_ctl cannot stop, initdb and the single-user server it runs, which work in the data folder or
# name it on their command line. Sets qor_pg_stopped to 1 when something was running; fails,
# having said so, when something is still there after five seconds.
qor_pg_stopped=0
qor_pg_stop_all() {
  local home=$1 pids first
  qor_pg_stopped=0
  first=$(qor_pg_server_record "$home" 1) || first=0
  # A single-user server writes its process id negative.
  if [ "$first" -gt 0 ] 2>/dev/null && qor_pg_running "$home"; then
    qor_pg_stopped=1
    qor_pg_stop "$home" "${2:-fast}" || return 1
  fi
  for _ in $(seq 50); do
    pids=$(qor_pg_processes_in "$home/data")
    [ -n "$pids" ] || return 0
    qor_pg_stopped=1
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.1
  done
  echo "$(basename "$0"): the processes $pids of the database server in $home could not be ended" >&2
  return 1
}

# qor_pg_processes_in <data folder>: the ids of the processes that work in the data folder or name
# it as an argument (initdb, pg_ctl, the server and its single-user form), this script's aside.
qor_pg_processes_in() {
  local data=$1 entry argument arguments
  [ -d "$data" ] || return 0
  for entry in /proc/[0-9]*; do
    [ "${entry#/proc/}" != "$$" ] && [ "${entry#/proc/}" != "$BASHPID" ] || continue
    if [ "$entry/cwd" -ef "$data" ]; then printf '%s ' "${entry#/proc/}"; continue; fi
    mapfile -d '' arguments 2>/dev/null <"$entry/cmdline" || continue
    for argument in ${arguments[@]+"${arguments[@]}"}; do
      [ "$argument" != "$data" ] || { printf '%s ' "${entry#/proc/}"; break; }
    done
  done
}

# qor_pg_sql <home> <port> <database>: runs the SQL of standard input as the superuser.
qor_pg_sql() {
  local socket
  socket=$(qor_pg_socket "$1") || return 1
  qor_pg_as_server "$(qor_pg_bin)/psql" -q -h "$socket" -p "$2" -U "$(qor_pg_superuser)" -d "$3" \
    -v ON_ERROR_STOP=1 >/dev/null
}

# qor_pg_roles <home> <port> <password file> [option of the administrator…]: the two roles the
# connections use, ADSSYS (administrator: changes structure) and Trevalin (data: reads and writes
# rows), with random passwords written into a libpq password file only this user can read. ADSSYS
# is a member of Trevalin, so that it sees the workstations' sessions and may end one
# (docs/server.md, "A session in the way of a structure change").
qor_pg_roles() {
  local home=$1 port=$2 passfile=$3 admin data; shift 3
  admin=$(openssl rand -hex 24)
  data=$(openssl rand -hex 24)
  qor_pg_sql "$home" "$port" postgres <<SQL
CREATE ROLE "ADSSYS" LOGIN $* PASSWORD '$admin';
CREATE ROLE "Trevalin" LOGIN PASSWORD '$data';
GRANT "Trevalin" TO "ADSSYS";
SQL
  (umask 077 && printf '*:*:*:ADSSYS:%s\n*:*:*:Trevalin:%s\n' "$admin" "$data" >"$passfile")
}

# qor_ini_set <file> <section> <key> <value>: sets one key of an ini file, adding the key or the
# section when missing, with the CR LF line ends the system writes; the file is replaced whole.
qor_ini_set() { qor_ini_edit "$@"; }

# qor_ini_remove <file> <section> <key>: removes the key from the section, when the file has it.
qor_ini_remove() { [ ! -f "$1" ] || qor_ini_edit "$1" "$2" "$3"; }

# qor_ini_edit <file> <section> <key> [value]: sets the key to the value, or without one removes it.
qor_ini_edit() {
  local file=$1 temp remove=0
  [ $# -ge 4 ] || remove=1
  [ -f "$file" ] || : >"$file"
  temp=$(qor_temp_beside "$file")
  chmod --reference="$file" "$temp"
  awk -v section="$2" -v key="$3" -v value="${4:-}" -v remove="$remove" '
    function put() { if (inside && !done && !remove) { print key "=" value "\r"; done = 1 } }
    { sub(/\r$/, "") }
    /^\[.*\]$/ { put(); inside = tolower($0) == tolower("[" section "]"); print $0 "\r"; next }
    inside && index($0, "=") > 0 && tolower(substr($0, 1, index($0, "=") - 1)) == tolower(key) {
      if (!done && !remove) print substr($0, 1, index($0, "=") - 1) "=" value "\r"
      done = 1; next
    }
    { print $0 "\r" }
    END { put(); if (!done && !remove) { print "[" section "]\r"; print key "=" value "\r" } }
  ' "$file" >"$temp" && mv "$temp" "$file"
}

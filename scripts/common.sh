# Shared by the scripts: configuring a build folder once, building it, running its tests.
# Sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# qor_configure <folder> [cmake arguments]: configures the folder unless it already is; after
# that the build itself notices changed CMake files and new sources.
qor_configure() {
  local folder=$1; shift
  if [ ! -f "$folder/build.ninja" ]; then
    cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
}

# qor_build_folder [--sanitize]: the build folder the other scripts use, configured: build/, or
# build-sanitize/ for the build with the address and undefined-behaviour sanitizers.
qor_build_folder() {
  if [ "${1:-}" = --sanitize ]; then
    qor_configure "$root/build-sanitize" -DQOR_SANITIZE=ON -DQOR_TEST_TIMEOUT=1800 >&2
    echo "$root/build-sanitize"
  else
    qor_configure "$root/build" >&2
    echo "$root/build"
  fi
}

# qor_private_runtime <folder>: sets XDG_RUNTIME_DIR, when the session has none, to a folder of
# the build that only this user can enter, so that Qt neither warns nor writes to /tmp.
qor_private_runtime() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$1/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
}

# qor_sanitizer_options: a finding stops its program and fails its test; known leaks of the
# libraries underneath are suppressed.
qor_sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$root/scripts/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# qor_ctest <folder> [ctest arguments]: every test program of the folder, as many at once as
# there are processors.
qor_ctest() {
  local folder=$1; shift
  (cd "$folder" && ctest --output-on-failure -j "$(nproc)" "$@")
}

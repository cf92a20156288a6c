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

# qor_private_runtime <folder>: sets XDG_RUNTIME_DIR, when the session has none, to a folder of
# the build that only this user can enter, so that Qt neither warns nor writes to /tmp.
qor_private_runtime() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$1/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
}

# qor_ctest <folder> [ctest arguments]: every test program of the folder, as many at once as
# there are processors.
qor_ctest() {
  local folder=$1; shift
  (cd "$folder" && ctest --output-on-failure -j "$(nproc)" "$@")
}

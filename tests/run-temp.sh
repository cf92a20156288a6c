#!/usr/bin/env bash
# The temporary folder of a test run: every test program's TMPDIR, so that what a program killed
# by its time limit leaves behind goes with the run, not into /tmp for good.
#   run-temp.sh start <folder>   makes the folder afresh (what an earlier run left in it goes)
#   run-temp.sh stop <folder>    removes it with everything in it
# The folder is a name of the build's own under /tmp, where every account can reach it as it
# reaches /tmp itself: the tests that run as another user need that. Like /tmp it is sticky and
# open to all, and each program makes its own folders in it, private to it.
set -euo pipefail
[ $# -eq 2 ] || { echo "run-temp.sh: start or stop, and the folder" >&2; exit 2; }
action=$1
folder=$2

# Only a real folder of this user's is emptied: a name someone else took, or a link, is left alone.
remove() {
  [ -e "$folder" ] || [ -L "$folder" ] || return 0
  if [ -L "$folder" ] || [ ! -d "$folder" ] || [ ! -O "$folder" ]; then
    echo "run-temp.sh: $folder is not a folder of $(id -un)'s; nothing was removed. Remove it, or configure" \
      "the build with another QOR_TEST_TEMP." >&2
    exit 1
  fi
  rm -rf -- "$folder"
}

case "$action" in
  start) remove; mkdir -m 1777 -- "$folder" && chmod 1777 -- "$folder" ;;
  stop) remove ;;
  *) echo "run-temp.sh: start or stop, not '$action'" >&2; exit 2 ;;
esac

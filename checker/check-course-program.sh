#!/usr/bin/env bash
# Checks a course program with the checker, as a student's solution would
# be: from a folder every user may read (the superuser's checker runs
# programs as an ordinary user), on a pipe and on a terminal.
#   checker/check-course-program.sh BIN_DIR NAME
set -euo pipefail
bin=${1:?usage: check-course-program.sh BIN_DIR NAME}
name=${2:?usage: check-course-program.sh BIN_DIR NAME}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$bin/$name" "$dir/$name"
cd "$dir"
exec "$bin/kurzus-check" --lang en --terminal "$name" "$dir/$name"

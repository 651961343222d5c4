#!/bin/sh
# Counts the system calls a program makes from start to exit on empty input,
# and fails when they are more than the limit.
#   system_calls.sh PROGRAM LIMIT
set -eu
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
status=0
strace -f -qq -o "$trace" "$1" </dev/null >/dev/null || status=$?
count=$(wc -l <"$trace")
echo "$count system calls, exit code $status"
if [ "$count" -gt "$2" ]; then
  cat "$trace"
  echo "more than $2 system calls" >&2
  exit 1
fi

#!/usr/bin/env bash
# check-target-macros.sh on one-file git trees: a macro where it is allowed
# passes, one where it is not fails and is listed as FILE:LINE.
#   check_test.sh CHECK_SCRIPT
set -uo pipefail
check=$1
failed=0
# expect FILE MACRO EXPECTED-STATUS
expect() {
  local tree out status
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$1")"
  printf 'int a;\n#if defined(%s)\n#endif\n' "$2" >"$tree/$1"
  git -C "$tree" init -q && git -C "$tree" add .
  out=$("$check" "$tree" 2>/dev/null)
  status=$?
  rm -rf "$tree"
  if [ "$status" -ne "$3" ]; then
    echo "FAIL  $2 in $1: exit $status, expected $3"
    failed=1
  elif [ "$3" -ne 0 ] && ! grep -qxF "$1:2:#if defined($2)" <<<"$out"; then
    echo "FAIL  $2 in $1 is not listed at its line: $out"
    failed=1
  else
    echo "ok    $2 in $1: exit $status"
  fi
}
expect runtime/platform/platform.h __wasm__ 0
expect runtime/testing/probe.cpp _WIN32 0
expect runtime/io_test.cpp __linux__ 0
expect runtime/real/check.cpp __x86_64__ 0
expect tools/tool.cpp __EMSCRIPTEN__ 0
expect runtime/io.h __wasm__ 1
expect runtime/system.cpp __aarch64__ 1
expect runtime/real/unit.h _WIN32 1
exit "$failed"

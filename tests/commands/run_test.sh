#!/usr/bin/env bash
# The ./run command's answers that need no build: the list of programs, an
# unknown name with the closest names; and the program list against the
# programs the build makes.
#   run_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
    passed=$((passed + 1))
  else
    echo "FAIL  $what"
    failed=$((failed + 1))
  fi
}

list=$("$source_dir/run")
check "./run alone succeeds" test $? -eq 0
check "./run lists thirty programs" \
  test "$(grep -c '^  [a-z]' <<<"$list")" -eq 30
check "./run lists eight chapters" test "$(grep -c '^Chapter ' <<<"$list")" -eq 8
check "./run lists aruk under the data files" \
  awk '/^Chapter/ { c = /^Chapter 12: Data files/ } c && /^  aruk / { f = 1 }
       END { exit !f }' <<<"$list"

suggest() {  # suggest NAME EXPECTED-SUGGESTION
  local out status
  out=$("$source_dir/run" "$1" 2>&1)
  status=$?
  check "./run $1 is refused with exit 2" test "$status" -eq 2
  check "./run $1 names the unknown program" grep -qF "no program named '$1'" <<<"$out"
  if [ -n "$2" ]; then
    check "./run $1 suggests $2" grep -qxF "Did you mean: $2" <<<"$out"
  else
    check "./run $1 suggests nothing" bash -c '! grep -q "Did you mean" <<<"$0"' "$out"
  fi
}
suggest clac calc
suggest cplx "cplxrec cplxptr cplxobj"
suggest Aruk aruk
suggest xyzzyq ""

"$source_dir/run" --web extra >/dev/null 2>&1
check "./run --web takes no program name (exit 2)" test $? -eq 2

catalog=$(awk -F'\t' '$1 == "program" { print $2 }' "$source_dir/tools/programs.tsv" | sort)
built=$(grep -vx rtprobe "$build_dir/programs.txt" | sort)
check "the program list names every program built, and no other" \
  test "$catalog" = "$built"

echo "$passed passed, $failed failed"
exit $((failed != 0))

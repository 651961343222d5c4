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

list=$(LC_ALL=C "$source_dir/run")
check "./run alone succeeds" test $? -eq 0
check "./run lists thirty programs" \
  test "$(grep -c '^  [a-z]' <<<"$list")" -eq 30
check "./run lists eight chapters" test "$(grep -c '^Chapter ' <<<"$list")" -eq 8
check "./run lists aruk under the data files" \
  awk '/^Chapter/ { c = /^Chapter 12: Data files/ } c && /^  aruk / { f = 1 }
       END { exit !f }' <<<"$list"

# Under a Hungarian locale the list is Hungarian; LC_ALL decides before
# LC_MESSAGES, and LC_MESSAGES before LANG.
listed_in() {  # listed_in LC_ALL LC_MESSAGES LANG -> the first chapter line
  env -u LC_ALL -u LC_MESSAGES -u LANG ${1:+LC_ALL=$1} ${2:+LC_MESSAGES=$2} \
    ${3:+LANG=$3} "$source_dir/run" 2>/dev/null | grep -m1 'fejezet\|^Chapter'
}
hungarian='5. fejezet: Beépített függvények'
english='Chapter 5: Built-in functions'
check "LANG=hu_HU.UTF-8 lists in Hungarian" test "$(listed_in '' '' hu_HU.UTF-8)" = "$hungarian"
check "LC_MESSAGES=hu before LANG=C" test "$(listed_in '' hu_HU.UTF-8 C)" = "$hungarian"
check "LC_ALL=C before LC_MESSAGES=hu" test "$(listed_in C hu_HU.UTF-8 hu_HU.UTF-8)" = "$english"
check "an empty LC_ALL does not decide" \
  test "$(LC_ALL= LC_MESSAGES= LANG=hu_HU.UTF-8 "$source_dir/run" 2>/dev/null | grep -m1 fejezet)" = "$hungarian"
hu_list=$(LC_ALL=hu_HU.UTF-8 "$source_dir/run" 2>/dev/null)
check "the Hungarian list has thirty programs, each described" \
  test "$(grep -c '^  [a-z]\+ \+[^ ]' <<<"$hu_list")" -eq 30
check "the Hungarian list describes aruk in Hungarian" \
  grep -qF 'árukészlet szövegfájlba írva és összesítve' <<<"$hu_list"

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

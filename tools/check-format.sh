#!/usr/bin/env bash
# Checks that every C and C++ source is laid out as .clang-format says;
# with --fix, lays them out so. aruk.cpp is left as it is: its run-time
# error reports name source lines, and its transcripts hold those numbers.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' |
  grep -v '^gyakorlo_feladatok/feladat12/aru/aruk.cpp$')
if [ "${1-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi

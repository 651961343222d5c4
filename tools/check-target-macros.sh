#!/usr/bin/env bash
# Checks that only the platform layer knows the target: no file of the
# runtime outside runtime/platform/, runtime/testing/ and the unit tests
# names an operating-system or processor macro, except that runtime/real/
# may name the processor ones, to choose its unit and to compare it with the
# x87. Lists each offending line as FILE:LINE: TEXT.
#   tools/check-target-macros.sh          the files git tracks in this tree
#   tools/check-target-macros.sh ROOT     those of another git tree
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
os_macros='_WIN32|__linux__|__wasm__|__EMSCRIPTEN__'
processor_macros='__x86_64__|__aarch64__|__i386__'
found=0
while IFS= read -r file; do
  case $file in
    runtime/platform/* | runtime/testing/* | *_test.cpp) continue ;;
    runtime/real/*) macros=$os_macros ;;
    *) macros="$os_macros|$processor_macros" ;;
  esac
  [ -f "$root/$file" ] || continue
  if grep -nwE "$macros" "$root/$file" | sed "s|^|$file:|"; then found=1; fi
done < <(git -C "$root" ls-files runtime)
if [ "$found" -ne 0 ]; then
  echo "check-target-macros: only runtime/platform/ may name the target" \
    "(runtime/real/ the processor)" >&2
  exit 1
fi

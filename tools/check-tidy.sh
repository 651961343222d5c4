#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bug-prone patterns, needless copies, the
# static analyzer) over the runtime and the tools, with the compile commands
# of a configured build (default: build/default). Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
[ -f "$build/compile_commands.json" ] || cmake --preset default >/dev/null
# Only the files the build compiles: those of another system (the Windows
# runner) would not find that system's headers here.
git ls-files 'runtime/*.cpp' 'tools/*.cpp' | grep -v '_test\.cpp$' |
  while read -r file; do
    if grep -Fq "/$file\"" "$build/compile_commands.json"; then echo "$file"; fi
  done |
  xargs -P2 -n8 clang-tidy -p "$build" --quiet

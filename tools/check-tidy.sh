#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bug-prone patterns, needless copies, the
# static analyzer) over the runtime and the tools, with the compile commands
# of a configured build (default: build/default). Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
[ -f "$build/compile_commands.json" ] || cmake --preset default >/dev/null
git ls-files 'runtime/*.cpp' 'tools/*.cpp' | grep -v '_test\.cpp$' |
  xargs -P2 -n8 clang-tidy -p "$build" --quiet

#!/usr/bin/env bash
# Checks a Windows program with the Linux checker, which runs it under Wine.
#   check-through-wine.sh KURZUS_CHECK PROGRAM.exe
set -euo pipefail
check=${1:?usage: check-through-wine.sh KURZUS_CHECK PROGRAM.exe}
program=${2:?usage: check-through-wine.sh KURZUS_CHECK PROGRAM.exe}
name=$(basename "$program" .exe)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$program" "$dir/"
cd "$dir"
exec "$check" --lang en --timeout 30 --verbose "$name" "$dir/$(basename "$program")"

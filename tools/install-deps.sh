#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
#   tools/install-deps.sh           the native build, its tests and benchmarks,
#                                   and the Debian package's check (lintian,
#                                   dpkg-shlibdeps) with the checker's sandbox
#   tools/install-deps.sh aarch64   also the 64-bit ARM cross compiler, the
#                                   emulator that runs its tests and the
#                                   GoogleTest sources built for it
#   tools/install-deps.sh windows   also the Windows cross compiler, Wine that
#                                   runs its tests and the GoogleTest sources
#   tools/install-deps.sh web       also Emscripten (with the parser its
#                                   optimised builds need), Node with npm,
#                                   which runs the WebAssembly programs, and
#                                   the headless browsers the page's tests
#                                   drive (Chromium and Firefox ESR)
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev pkg-config libdw-dev libreadline-dev clang-format
          strace lintian dpkg-dev bubblewrap nlohmann-json3-dev libmpfr-dev
          libxml2-utils)
for command in "$@"; do
  case "$command" in
    aarch64) packages+=(g++-aarch64-linux-gnu qemu-user googletest) ;;
    windows) packages+=(g++-mingw-w64-x86-64 wine64 googletest) ;;
    # Node may come with its own npm (as NodeSource's nodejs does).
    web) packages+=(emscripten binaryen node-acorn nodejs chromium firefox-esr)
         command -v npm >/dev/null || packages+=(npm) ;;
    *) echo "install-deps.sh: unknown command '$command' (known: aarch64 windows web)" >&2
       exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq >&2
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2

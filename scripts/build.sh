#!/usr/bin/env bash
# Configures and builds into a build folder: build.sh [release|sanitize]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-release}"
# The sanitizer build keeps line tables only (-g1): stack traces still name lines, and it builds
# a quarter faster than full debug information.
case "$kind" in
  release)  dir="$root/build/release";  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_SANITIZE=OFF) ;;
  sanitize) dir="$root/build/sanitize"; flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DLUMIVALE_SANITIZE=ON -DLUMIVALE_BENCH=OFF) ;;
  *) echo "usage: build.sh [release|sanitize]" >&2; exit 2 ;;
esac
# Compiles are cached (ccache, in the user's cache folder); paths relative to the checkout let
# several checkouts share the cache. The sloppiness lets ccache cache files built with precompiled
# headers (it cannot see __TIME__ or #defines through them; the project uses neither that way).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
# LUMIVALE_JOBS limits parallel compiles (default: every core).
cmake --build "$dir" --parallel "${LUMIVALE_JOBS:-$(nproc)}"
echo "$dir"

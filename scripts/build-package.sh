#!/usr/bin/env bash
# Builds the Debian package hoshifuru_<version>_<arch>.deb in BUILD_DIR (default build-deb/) from the
# sources beside this script: a build without the tests, installing into /usr, with Debian's own
# build flags (dpkg-buildflags, every hardening feature: fortify, stack protector, RELRO with
# BIND_NOW, PIE), then `cpack`. Further arguments go to cmake: the release's names and links
# (cmake/release.cmake), e.g. -DHOSHI_HOMEPAGE=https://...
#
#   usage: build-package.sh [BUILD_DIR] [CMAKE_ARGS...]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$src/build-deb}"
shift || true

# CMake reads CFLAGS/CXXFLAGS/LDFLAGS from the environment on a first configure, but not CPPFLAGS,
# which holds _FORTIFY_SOURCE: it goes in front of the compiler flags, as debhelper does.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# Stack clash protection, which hardening-check also looks for, is in dpkg-buildflags only from
# Debian 13 on; GCC 12 has it.
case " $CXXFLAGS " in
    *" -fstack-clash-protection "*) ;;
    *) CXXFLAGS="$CXXFLAGS -fstack-clash-protection" CFLAGS="$CFLAGS -fstack-clash-protection" ;;
esac
export CXXFLAGS="$CPPFLAGS $CXXFLAGS" CFLAGS="$CPPFLAGS $CFLAGS"
rm -f "$build/CMakeCache.txt"  # flags are taken on a first configure only
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF "$@" \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"${HOSHI_JOBS:-$(nproc)}" >"$build.build.log" 2>&1 || { tail -30 "$build.build.log"; exit 1; }
(cd "$build" && cpack >"$build.cpack.log" 2>&1) || { cat "$build.cpack.log"; exit 1; }
ls "$build"/hoshifuru_*.deb

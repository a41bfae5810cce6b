#!/usr/bin/env bash
# scripts/package.sh [build dir]: the Debian packages of the libraries, made by CPack's DEB
# generator from the build's own install rules, into <build dir>/packages:
#   libvelqor2                the shared libraries
#   libvelqor2-dev            headers, link names, CMake package and pkg-config files
#   libostrix2-java           the Java bridge: the jar under /usr/share/java and libostrix2
#   libvelqor2-simserver-dev  the embedded simulated server
# The build dir defaults to build/normal, whose libraries it builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/normal}
if [ "$dir" = build/normal ]; then
  scripts/build.sh normal velqor2 ostrix2 velqor_simserver
fi
dir=$(realpath "$dir")
rm -rf "$dir/packages"
if ! log=$(cd "$dir" && cpack -G DEB -B "$dir/packages" 2>&1); then
  echo "$log" >&2
  exit 1
fi
rm -rf "$dir/packages/_CPack_Packages"
ls "$dir"/packages/*.deb

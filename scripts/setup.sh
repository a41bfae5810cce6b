#!/usr/bin/env bash
# Installs the Debian packages the build, tests, benchmarks, demo and packaging need, when they are
# missing (dpkg-dev and file: CPack's dependency list of the Debian packages).
# Runs apt-get as root, or through sudo. Nothing is downloaded from anywhere but Debian's archive.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev zlib1g-dev libexpat1-dev tzdata
  openjdk-17-jdk-headless junit5
  libclang-rt-14-dev locales
  libtbb-dev libquickfix-dev libhowardhinnant-date-dev
  dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages (${missing[*]}) and neither root nor sudo is available." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

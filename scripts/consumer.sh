#!/usr/bin/env bash
# scripts/consumer.sh [build dir]: shows that applications build on the installed libraries, as
# their developers would build them (the build dir, build/normal by default, is built already):
#   1. installs the build into a staging prefix and checks that no installed file names the
#      build or source tree;
#   2. builds examples/consumer there with find_package and with pkg-config, and the README's
#      small program, taken from the README, with the README's pkg-config line; runs all three;
#   3. builds examples/consumer/java against the installed jar and runs it with the installed
#      JNI library;
#   4. makes the Debian packages (scripts/package.sh), checks their contents and dependencies,
#      unpacks them into a folder and builds and runs the consumers against the unpacked files.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
dir=$(realpath "${1:-build/normal}")
cache() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
libdir=$(cache CMAKE_INSTALL_LIBDIR)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
warnings=(-Wall -Wextra -Werror)

fail() { echo "consumer: $*" >&2; exit 1; }
quiet() {  # runs a command, showing its output only when it fails
  local log
  if ! log=$("$@" 2>&1); then echo "$log" >&2; fail "failed: $*"; fi
}

# The program of the README's "Using the library", as a reader copies it from the README.
readme_program() {
  awk '/^<!-- program: minimal.cpp -->$/ {marked=1; next}
       marked && /^```cpp$/ {inside=1; next}
       inside && /^```$/ {exit}
       inside' README.md
}

# The C++ consumer against an install at prefix (unpacked under sysroot, if given): once with
# find_package, once with pkg-config; then the README's program with the README's line.
cpp_consumers() {
  local name=$1 prefix=$2 sysroot=${3:-}
  quiet cmake -S examples/consumer -B "$work/$name-cmake" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="${warnings[*]}"
  quiet cmake --build "$work/$name-cmake"
  echo "   find_package: $("$work/$name-cmake/velqor_consumer" "$version" | tail -n 1)"

  local pc=(env PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" ${sysroot:+PKG_CONFIG_SYSROOT_DIR="$sysroot"} pkg-config)
  [ "$("${pc[@]}" --modversion velqor2)" = "$version" ] || fail "pkg-config names another version"
  local flags
  flags=$("${pc[@]}" --cflags --libs velqor2 velqor2-simserver)
  quiet g++ -std=c++20 "${warnings[@]}" examples/consumer/consumer.cpp $flags \
    -Wl,-rpath,"$prefix/$libdir" -o "$work/$name-pkgconfig"
  echo "   pkg-config:   $("$work/$name-pkgconfig" "$version" | tail -n 1)"

  readme_program >"$work/minimal.cpp"
  [ -s "$work/minimal.cpp" ] || fail "README.md holds no program"
  quiet g++ -std=c++20 "${warnings[@]}" "$work/minimal.cpp" $flags \
    -Wl,-rpath,"$prefix/$libdir" -o "$work/$name-minimal"
  local out
  out=$("$work/$name-minimal") || fail "the README's program failed: $out"
  echo "   README:       $out"
}

# The Java consumer against an install at prefix.
java_consumer() {
  local name=$1 prefix=$2
  quiet cmake -S examples/consumer/java -B "$work/$name-java" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DJAVA_HOME="$java_home" -DCMAKE_CXX_FLAGS="${warnings[*]}"
  quiet cmake --build "$work/$name-java"
  local out
  out=$(java -Xcheck:jni -Djava.library.path="$prefix/$libdir:$work/$name-java" \
    -cp "$prefix/share/java/ostrix2.jar:$work/$name-java/velqor_consumer_java.jar" \
    consumer.Consumer "$version" 2>&1) || { echo "$out" >&2; fail "the Java consumer failed"; }
  if grep -q "in native method" <<<"$out"; then echo "$out" >&2; fail "-Xcheck:jni reported misuse"; fi
  echo "   java:         $(tail -n 1 <<<"$out")"
}

echo "-- staged install"
stage=$work/stage
quiet cmake --install "$dir" --prefix "$stage"
# Text files (CMake, pkg-config, headers); the binaries' debug information names the sources.
if grep -rIl -e "$src" -e "$dir" "$stage"; then fail "installed files name the build or source tree"; fi
for lib in "$stage/$libdir"/*.so.*.*; do
  soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ -n "$soname" ] && [ -L "$stage/$libdir/$soname" ] || fail "$lib: SONAME '$soname' is not its link"
  runpath=$(readelf -d "$lib" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in *"$src"*|*"$dir"*) fail "$lib: RUNPATH $runpath names the build tree" ;; esac
done
grep -q "set(PACKAGE_VERSION \"$version\")" "$stage/$libdir/cmake/velqor2/velqor2ConfigVersion.cmake" ||
  fail "velqor2ConfigVersion.cmake names another version"
cpp_consumers staged "$stage"
java_consumer staged "$stage"

echo "-- Debian packages"
quiet scripts/package.sh "$dir"
debs=$dir/packages
deb() { ls "$debs"/"$1"_"$version"-*.deb; }
# contains <package> <path...>: the package holds each path (under /usr).
contains() {
  local file listing
  file=$(deb "$1") || fail "no package $1"
  shift
  listing=$(dpkg-deb -c "$file" | awk '{print $6}')
  for path; do
    grep -qxF "./usr/$path" <<<"$listing" || fail "$(basename "$file") lacks /usr/$path"
  done
}
# depends <package> <text...>: its Depends field names each text.
depends() {
  local package=$1 field
  field=$(dpkg-deb -f "$(deb "$package")" Depends)
  shift
  for text; do
    grep -qF "$text" <<<"$field" || fail "$package does not depend on $text ($field)"
  done
}
contains libvelqor2 "$libdir/libvelqor2.so.2" "$libdir/libvexo2.so.2" "$libdir/libkwire.so.1" \
  "$libdir/libvexoxml.so.1" "$libdir/libcppevents.so.1"
contains libvelqor2-dev include/velqor2.h include/velqor2/Session.h include/vexo/date.h \
  include/kwire/kwire.h "$libdir/libvelqor2.so" "$libdir/libvexo2.so" \
  "$libdir/cmake/velqor2/velqor2Config.cmake" "$libdir/cmake/velqor2/velqor2ConfigVersion.cmake" \
  "$libdir/cmake/velqor2/velqor2Targets.cmake" "$libdir/pkgconfig/velqor2.pc" \
  "$libdir/pkgconfig/vexo2.pc" "$libdir/pkgconfig/kwire.pc"
contains libostrix2-java "share/java/ostrix2-$version.jar" share/java/ostrix2.jar \
  "$libdir/libostrix2.so" "$libdir/libostrix2.so.2"
contains libvelqor2-simserver-dev include/simserver/SimulatedServer.h \
  "$libdir/libvelqor_simserver.a" "$libdir/cmake/velqor2/velqor2SimserverTargets.cmake" \
  "$libdir/pkgconfig/velqor2-simserver.pc"
depends libvelqor2 zlib1g libexpat1 libstdc++6
depends libvelqor2-dev "libvelqor2 (= $version" zlib1g-dev libexpat1-dev
depends libostrix2-java "libvelqor2 (= $version" java17-runtime-headless
depends libvelqor2-simserver-dev "libvelqor2-dev (= $version"
# dpkg refuses to install two packages that hold the same file.
shared=$(for f in "$debs"/*.deb; do dpkg-deb -c "$f" | awk '$1 !~ /^d/ {print $6}'; done | sort | uniq -d)
[ -z "$shared" ] || fail "files in more than one package: $shared"

echo "-- consumers against the unpacked packages"
root=$work/root
for f in "$debs"/*.deb; do dpkg-deb -x "$f" "$root"; done
if grep -rl -e "$src" -e "$dir" "$root"; then fail "packaged files name the build or source tree"; fi
cpp_consumers unpacked "$root/usr" "$root"
java_consumer unpacked "$root/usr"
echo "-- consumers passed"

#!/usr/bin/env bash
# Installs the default build to a scratch prefix, then builds and runs the
# consumer in examples/consumer against that copy alone: once through
# find_package, once through pkg-config; then compiles every installed header
# on its own; and runs the installed host. Needs build/default (default
# workflow).
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

echo "== install to a scratch prefix"
cmake --install build/default --prefix "$prefix"
libdir=$(dirname "$(find "$prefix" -name libKELRbaObserver.so)")

for library in KELPlatform KELRbaObserver; do
  if ! readelf -d "$libdir/lib$library.so" | grep -q "SONAME.*\[lib$library\.so\.1\]"; then
    echo "lib$library.so has no versioned SONAME" >&2
    exit 1
  fi
done

expected="stack of the leaf feature, nearest first:
  leaf-2
  leaf-1
  root-2
  root-1"
# Runs a consumer command; it must succeed and print the expected stack.
run_consumer() {
  local output
  output=$("$@")
  if [[ $output != "$expected" ]]; then
    printf 'unexpected consumer output:\n%s\n' "$output" >&2
    exit 1
  fi
  echo "$output"
}

echo "== consumer through find_package"
cmake -S examples/consumer -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix"
found=$(sed -n 's/^KELRbaObserver_DIR:PATH=//p' "$scratch/build/CMakeCache.txt")
if [[ $found != "$prefix"/* ]]; then
  echo "found the package in $found, not in the scratch prefix" >&2
  exit 1
fi
cmake --build "$scratch/build"
run_consumer "$scratch/build/sticker_stack"

echo "== consumer through pkg-config"
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs KELRbaObserver)
# The flags name no standard: a consumer builds with its own, C++17 or later.
for standard in c++17 c++20; do
  # shellcheck disable=SC2086  # the flags are meant to split into words
  c++ -std=$standard -Wall -Wextra -Werror examples/consumer/main.cpp -o "$scratch/sticker_stack" $flags
  run_consumer env LD_LIBRARY_PATH="$libdir" "$scratch/sticker_stack"
done

echo "== every installed header compiles on its own"
for header in "$prefix"/include/*/*.h; do
  # shellcheck disable=SC2086
  c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -x c++ $flags -include "$header" /dev/null
done

echo "== the installed host runs the module of the prefix"
"$prefix/bin/kel_rba_demo" --version
host_report=$("$prefix/bin/kel_rba_demo" -v)
# The host finds the module through its run path, $ORIGIN/../<libdir>.
if [[ $host_report != "Loaded $prefix/bin/../"*"/libKELRbaObserver.so"* ||
  $host_report != *"Teardown: 1 component"* ]]; then
  printf 'the installed host did not run on the installed module:\n%s\n' "$host_report" >&2
  exit 1
fi

if [[ ! -s $prefix/share/man/man1/kel_rba_demo.1 ]]; then
  echo "the host's manual page is not installed" >&2
  exit 1
fi

echo "the installed module builds and runs in both consumers, and the installed host runs"

#!/usr/bin/env bash
# Builds the rules and their tests for Debian's arm64, armhf and i386 as well
# as for this machine's amd64, runs them (under qemu-user on ARM), and
# compares byte for byte how each architecture reads and judges one list of
# texts. Also checks that the fuzzing oracle compiles with clang and libc++.
# Sets up what it needs: the cross compilers, qemu-user and each
# architecture's MPFR (dpkg multiarch). Uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."

architectures=(arm64 armhf i386)
# How each runs here: ARM under qemu-user, i386 on the amd64 kernel itself.
declare -A emulators=([arm64]=qemu-aarch64 [armhf]=qemu-arm [i386]="")
scripts/setup.sh architectures

# The native build is the one the other three are compared with.
PRESET=ordinary BUILD_TARGET=reader_vectors scripts/build.sh
out=build-arch/vectors
mkdir -p "$out"
build/tests/game/reader_vectors > "$out/amd64.txt"

for arch in "${architectures[@]}"; do
    echo "== $arch"
    dir=build-arch/$arch
    cmake --preset "$arch" > "$out/configure-$arch.log" 2>&1 || { cat "$out/configure-$arch.log"; exit 1; }
    cmake --build --preset "$arch"
    ctest --preset "$arch" --parallel "$(nproc)"
    ${emulators[$arch]} "$dir/tests/game/reader_vectors" > "$out/$arch.txt"
done

echo "== the same reading and judgement everywhere"
for arch in "${architectures[@]}"; do
    cmp "$out/amd64.txt" "$out/$arch.txt"
done
echo "amd64, ${architectures[*]}: $(tail -n 1 "$out/amd64.txt"), identical outputs ($(sha256sum < "$out/amd64.txt" | cut -c1-16))"

echo "== the fuzzing oracle with clang and libc++"
clang++ -std=c++20 -stdlib=libc++ -fsyntax-only -Wall -Wextra -Igame fuzz/ReaderOracle.cpp
echo "compiles"

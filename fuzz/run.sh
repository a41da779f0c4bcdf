#!/bin/sh
# Builds the pack reader fuzzer with clang in the given folder and runs it
# for a bounded time, starting from a few packs made by tavlo-pack.
#   fuzz/run.sh BUILD_DIR [SECONDS]
set -eu
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
src=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVLO_FUZZ=ON -DTAVLO_TESTS=OFF
ninja -C "$build" fuzz_pack_reader tavlo-pack

seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
rm -rf "$seeds"
mkdir -p "$seeds/in" "$corpus"
printf 'BM%s' 'not really a bitmap' > "$seeds/in/back.bmp"
printf 'RIFF\044\000\000\000WAVEfmt ' > "$seeds/in/win.wav"
: > "$seeds/in/empty.wav"
head -c 700 /dev/zero > "$seeds/in/horseRun.wav"
pack="$build/bin/tavlo-pack"
"$pack" create "$seeds/one.dat" "$seeds/in/back.bmp"
"$pack" create "$seeds/all.dat" "$seeds/in/back.bmp" "$seeds/in/win.wav" "$seeds/in/empty.wav" \
  "$seeds/in/horseRun.wav"
printf 'RES\000\000' > "$seeds/none.dat"
rm -rf "$seeds/in"

"$build/fuzz/fuzz_pack_reader" -max_total_time="$seconds" -max_len=4096 "$corpus" "$seeds"

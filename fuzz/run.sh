#!/bin/sh
# Builds the fuzzers with clang in the given folder and runs each for a
# bounded time: the pack reader from a few packs made by tavlo-pack, the
# settings readers from the files tavlo-settings init writes.
#   fuzz/run.sh BUILD_DIR [SECONDS] [TOOLS_BIN_DIR]
# With TOOLS_BIN_DIR (a built bin/ folder holding tavlo-pack and
# tavlo-settings), only the fuzzers themselves are built.
set -eu
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [TOOLS_BIN_DIR]}
seconds=${2:-60}
tools=${3:-}
src=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVLO_FUZZ=ON -DTAVLO_TESTS=OFF
if [ -n "$tools" ]; then
  ninja -C "$build" fuzz_pack_reader fuzz_settings_reader
else
  ninja -C "$build" fuzz_pack_reader fuzz_settings_reader tavlo-pack tavlo-settings
  tools=$build/bin
fi

seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
rm -rf "$seeds"
mkdir -p "$seeds/in" "$corpus"
printf 'BM%s' 'not really a bitmap' > "$seeds/in/back.bmp"
printf 'RIFF\044\000\000\000WAVEfmt ' > "$seeds/in/win.wav"
: > "$seeds/in/empty.wav"
head -c 700 /dev/zero > "$seeds/in/horseRun.wav"
pack="$tools/tavlo-pack"
"$pack" create "$seeds/one.dat" "$seeds/in/back.bmp"
"$pack" create "$seeds/all.dat" "$seeds/in/back.bmp" "$seeds/in/win.wav" "$seeds/in/empty.wav" \
  "$seeds/in/horseRun.wav"
printf 'RES\000\000' > "$seeds/none.dat"
rm -rf "$seeds/in"

"$build/fuzz/fuzz_pack_reader" -max_total_time="$seconds" -max_len=4096 "$corpus" "$seeds"

# The first byte picks the code page; the rest is the file.
settings_seeds=$build/fuzz-settings-seeds
settings_corpus=$build/fuzz-settings-corpus
rm -rf "$settings_seeds"
mkdir -p "$settings_seeds/files" "$settings_corpus"
"$tools/tavlo-settings" init "$settings_seeds/files" > /dev/null
for f in TAVLO.opt GameTable.dat; do
  { printf '\000'; cat "$settings_seeds/files/$f"; } > "$settings_seeds/$f.1252"
  { printf '\001'; cat "$settings_seeds/files/$f"; } > "$settings_seeds/$f.949"
done
rm -rf "$settings_seeds/files"
"$build/fuzz/fuzz_settings_reader" -max_total_time="$seconds" -max_len=600 "$settings_corpus" \
  "$settings_seeds"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh fuzz_expr 300
# Corpora and crash reproducers live in fuzz/<area>/corpus and fuzz/<area>/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y clang; }
scripts/deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBILLORA_FUZZ=ON \
  -DBILLORA_TESTS=OFF -DBILLORA_BENCH=OFF -DBILLORA_SANITIZE=ON
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
cmake --build build-fuzz --target "$target"
seconds=${2:-60}
corpus=$(find fuzz -type d -name "corpus" -path "*${target#fuzz_}*" | head -n 1)
mkdir -p build-fuzz/corpus-"$target"
QT_QPA_PLATFORM=offscreen build-fuzz/bin/"$target" -max_total_time="$seconds" -max_len=4096 \
  build-fuzz/corpus-"$target" ${corpus:+"$corpus"}

#!/usr/bin/env bash
# Builds Billora and starts it.  A fresh database is placed beside the executable the first
# time; an existing one is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBILLORA_TESTS=OFF
cmake --build build-release
bin=build-release/bin
[ -f "$bin/invoice_db.mdb" ] || "$bin/billora-createdb" "$bin/invoice_db.mdb"
exec "$bin/billora" "$@"

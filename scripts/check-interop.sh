#!/usr/bin/env bash
# Lets real programs read what the HTML, RTF and spreadsheet writers produce: LibreOffice
# (headless) converts the invoice's spreadsheet to CSV and its RTF to text, Chromium
# (headless) screenshots its HTML page, compared with the recorded page drawn to PNG.
#
# Kept out of scripts/test.sh: installing LibreOffice and Chromium on a fresh machine would
# take the test command past its time budget.  Run it after changing a writer:
#   scripts/check-interop.sh            (uses ./build)
#   BILLORA_INTEROP_KEEP=/tmp/look scripts/check-interop.sh   keeps the files for a look
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
packages=(libreoffice-calc-nogui libreoffice-writer-nogui chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
export QT_QPA_PLATFORM=offscreen
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target invoice_interop_test
# (selected by name: ctest's label filter does not see tests discovered at test time)
BILLORA_INTEROP=1 ctest --test-dir build -R '^Interop\.' --output-on-failure

#!/bin/bash
# The same polygons filled by our layer and by Windows GDI (both Windows
# builds under Wine) give the same bytes. Needs DISPLAY for Wine.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
out="$ROOT/build/polygon-conformance"
mkdir -p "$out"
"$ROOT/build/tests/conformance/polygon-conformance" "$out/linux.bin" || exit 1
for tree in build-win32 build-win64; do
    "$ROOT/scripts/wine-run" "$ROOT/$tree/tests/conformance/polygon-conformance.exe" \
        "$out/$tree.bin" || exit 1
    cmp "$out/linux.bin" "$out/$tree.bin" || exit 1
done
echo "polygon fills identical: $(stat -c %s "$out/linux.bin") bytes"

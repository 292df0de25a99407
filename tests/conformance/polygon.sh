#!/bin/bash
# The same polygons filled by our layer and by Windows GDI (both Windows
# builds under Wine) give the same bytes. Wine runs on a private X display.
set -u
source "$(dirname "$0")/../e2e/harness.sh"
e2e_init polygon_conformance
e2e_x11
e2e_wine build-win32 build-win64
out="$ROOT/build/polygon-conformance"
mkdir -p "$out"
"$ROOT/build/tests/conformance/polygon-conformance" "$out/linux.bin" || exit 1
for tree in build-win32 build-win64; do
    "$ROOT/scripts/wine-run" "$ROOT/$tree/tests/conformance/polygon-conformance.exe" \
        "$out/$tree.bin" || exit 1
    cmp "$out/linux.bin" "$out/$tree.bin" || exit 1
done
echo "polygon fills identical: $(stat -c %s "$out/linux.bin") bytes"

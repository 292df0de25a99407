#!/bin/bash
# Frames rendered by the Linux snapshot tool and by the Windows ones (both
# builds under Wine) are the same bytes but for the text, whose fonts
# legitimately differ. Needs DISPLAY for Wine.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CASES=(
    "10x3 00:00:00.000 on 0"       "10x3 12:00:00.000 off 178"
    "29x10 23:59:59.999 off 0"     "29x10 07:31:12.345 on 200"
    "74x25 12:00:00.000 on 0"      "74x25 18:45:00.500 off 255"
    "147x49 00:00:00.000 off 0"    "147x49 23:59:59.999 on 178"
    "200x67 07:31:12.345 on 0"     "200x67 12:00:00.000 off 190"
    "298x100 12:00:00.000 on 0"    "298x100 12:00:00.000 off 0"
    "298x100 23:59:59.999 on 178"  "298x100 00:00:00.000 off 230"
    "300x101 18:45:00.500 on 0"    "300x101 07:31:12.345 off 178"
    "600x202 12:00:01.250 on 0"    "600x202 23:00:00.000 off 178"
    "1000x338 00:00:00.000 on 210" "1000x338 12:00:02.500 off 0"
    "2000x676 18:45:00.500 on 0"   "2000x676 23:59:59.999 off 178"
)
out="$ROOT/build/snapshot-conformance"
mkdir -p "$out"
n=0
for case in "${CASES[@]}"; do
    read -r size time cs alpha <<<"$case"
    args=(--size "$size" --date 2026-12-20 --time "$time" --centiseconds "$cs" --format bgra)
    [ "$alpha" != 0 ] && args+=(--translucent "$alpha")
    "$ROOT/build/daywane-snapshot" "${args[@]}" --output "$out/$n-linux.bgra" || exit 1
    for tree in build-win32 build-win64; do
        "$ROOT/scripts/wine-run" "$ROOT/$tree/daywane-snapshot.exe" "${args[@]}" \
            --output "$out/$n-$tree.bgra" || exit 1
        "$ROOT/build/tests/conformance/compare-frames" "${size%x*}" "${size#*x}" "$cs" \
            "$out/$n-linux.bgra" "$out/$n-$tree.bgra" || { echo "differs: $case ($tree)"; exit 1; }
    done
    n=$((n + 1))
done
echo "$n snapshot cases identical outside the text on both Windows builds"

#!/bin/bash
# Frames rendered by the Linux snapshot tool and by the Windows ones (both
# builds under Wine) are the same bytes but for the text, whose fonts
# legitimately differ: on an ordinary day, and in Berlin (TZ, which Wine maps
# to its zone) on the two days of 2026 when the clocks change, where a time
# the clocks skip is refused alike; and days the user chooses, inside a
# range, at its ends and between two, on ordinary and change days. Wine runs
# on a private X display.
set -u
source "$(dirname "$0")/../e2e/harness.sh"
e2e_init frames_conformance
e2e_x11
e2e_wine build-win32 build-win64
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
# Size, date, local time, centiseconds and alpha, in Berlin: the first 02:30
# of the hour that comes twice, the start and end of the 25-hour day, the
# last moment before the lost hour and the first after it.
CHANGE_DAY_CASES=(
    "298x100 2026-10-25 02:30:00.000 on 0"  "298x100 2026-10-25 00:00:00.000 off 0"
    "600x202 2026-10-25 23:59:59.999 on 178" "1000x338 2026-10-25 03:00:00.500 off 200"
    "298x100 2026-03-29 01:59:59.999 on 0"  "600x202 2026-03-29 03:00:00.000 off 178"
)
# The same with daystart and dayend, in Berlin: a working day inside, at its
# first and last instants, at its end and before it; a night shift either
# side of midnight and at its end; a day to 24:00 and its midnight; a night
# shift through each change (7 and 9 hours long), a start the clocks skip
# (03:00 then), the first 02:30 of two as an end, and a range the clocks
# skip whole.
RANGE_CASES=(
    "298x100 2026-12-20 12:00:00.000 on 0 09:00 17:30"
    "298x100 2026-12-20 09:00:00.000 off 0 09:00 17:30"
    "600x202 2026-12-20 17:29:59.999 on 178 09:00 17:30"
    "298x100 2026-12-20 17:30:00.000 on 0 09:00 17:30"
    "147x49 2026-12-20 07:15:00.250 on 200 09:00 17:30"
    "298x100 2026-12-20 23:00:00.500 on 0 22:00 06:00"
    "1000x338 2026-12-21 03:00:00.000 off 0 22:00 6:00:00"
    "298x100 2026-12-21 06:00:00.000 on 178 22:00 06:00"
    "74x25 2026-12-20 23:00:00.000 on 0 18:00 24:00"
    "298x100 2026-12-21 00:00:00.000 on 0 18:00 24:00"
    "298x100 2026-03-29 01:59:59.999 on 0 22:00 06:00"
    "600x202 2026-03-29 03:00:00.000 on 0 22:00 06:00"
    "298x100 2026-03-29 03:30:00.000 off 0 02:30 05:00"
    "298x100 2026-10-25 02:30:00.000 on 0 22:00 06:00"
    "298x100 2026-10-25 05:59:59.999 on 230 22:00 06:00"
    "298x100 2026-10-25 02:30:00.000 on 0 01:00 02:30"
    "200x67 2026-03-29 04:00:00.000 on 0 02:10 02:40"
)
out="$ROOT/build/snapshot-conformance"
mkdir -p "$out"
n=0
compare_case() {
    local size=$1 date=$2 time=$3 cs=$4 alpha=$5 daystart=${6:-} dayend=${7:-} tree
    local args=(--size "$size" --date "$date" --time "$time" --centiseconds "$cs" --format bgra)
    [ "$alpha" != 0 ] && args+=(--translucent "$alpha")
    [ -n "$daystart" ] && args+=(--daystart "$daystart" --dayend "$dayend")
    "$ROOT/build/daywane-snapshot" "${args[@]}" --output "$out/$n-linux.bgra" || return 1
    for tree in build-win32 build-win64; do
        "$ROOT/scripts/wine-run" "$ROOT/$tree/daywane-snapshot.exe" "${args[@]}" \
            --output "$out/$n-$tree.bgra" || return 1
        "$ROOT/build/tests/conformance/compare-frames" "${size%x*}" "${size#*x}" "$cs" \
            "$out/$n-linux.bgra" "$out/$n-$tree.bgra" || {
            echo "differs: $* ($tree, TZ ${TZ-unset})"
            return 1
        }
    done
    n=$((n + 1))
}
for case in "${CASES[@]}"; do
    read -r size time cs alpha <<<"$case"
    compare_case "$size" 2026-12-20 "$time" "$cs" "$alpha" || exit 1
done
for case in "${CHANGE_DAY_CASES[@]}"; do
    read -r size date time cs alpha <<<"$case"
    TZ=Europe/Berlin compare_case "$size" "$date" "$time" "$cs" "$alpha" || exit 1
done
# A range's frame is not the midnight day's of the same moment: the two keys
# reach the picture.
differs_from_midnight_day() {
    local size=$1 date=$2 time=$3 cs=$4 alpha=$5 range=$out/$((n - 1))-linux.bgra
    local args=(--size "$size" --date "$date" --time "$time" --centiseconds "$cs" --format bgra)
    [ "$alpha" != 0 ] && args+=(--translucent "$alpha")
    "$ROOT/build/daywane-snapshot" "${args[@]}" --output "$out/midnight-day.bgra" || return 1
    if "$ROOT/build/tests/conformance/compare-frames" "${size%x*}" "${size#*x}" "$cs" \
        "$range" "$out/midnight-day.bgra" 2>/dev/null; then
        echo "the range changes nothing: $*"
        return 1
    fi
}
for case in "${RANGE_CASES[@]}"; do
    read -r size date time cs alpha daystart dayend <<<"$case"
    export TZ=Europe/Berlin
    compare_case "$size" "$date" "$time" "$cs" "$alpha" "$daystart" "$dayend" &&
        differs_from_midnight_day "$size" "$date" "$time" "$cs" "$alpha" || exit 1
    unset TZ
done
refuses_skipped_time() {
    TZ=Europe/Berlin "$@" --date 2026-03-29 --time 02:30:00.000 --format bgra \
        --output "$out/skipped.bgra" 2>/dev/null
    local status=$?
    [ "$status" = 2 ] || echo "02:30 on 29 March in Berlin gave status $status: $*"
    [ "$status" = 2 ]
}
# A time of day the settings would take as missing is refused on the command
# line, where a mistake is better said than drawn.
refuses_bad_range() {
    local range status
    for range in "--daystart 24:00" "--dayend 24:01" "--daystart 9.00" "--dayend 17:30:60"; do
        # shellcheck disable=SC2086
        "$@" $range --format bgra --output "$out/bad-range.bgra" 2>/dev/null
        status=$?
        [ "$status" = 2 ] || { echo "$range gave status $status: $*"; return 1; }
    done
}
refuses_skipped_time "$ROOT/build/daywane-snapshot" || exit 1
refuses_bad_range "$ROOT/build/daywane-snapshot" || exit 1
for tree in build-win32 build-win64; do
    refuses_skipped_time "$ROOT/scripts/wine-run" "$ROOT/$tree/daywane-snapshot.exe" || exit 1
    refuses_bad_range "$ROOT/scripts/wine-run" "$ROOT/$tree/daywane-snapshot.exe" || exit 1
done
echo "$n snapshot cases identical outside the text on both Windows builds;" \
    "a time the clocks skip and times of day out of range refused by all three"

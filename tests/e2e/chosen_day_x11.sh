#!/bin/bash
# The Linux gadget with a day of the user's choosing, on a private X display,
# with no window manager and under openbox: what the screen shows is the
# snapshot tool's frame of the same moment and range, and an edit of the
# settings file while the gadget runs shows within two seconds (the gadget
# looks once a second): a shorter working day, a night shift it is between,
# the keys removed (the midnight day), a bad value (said once on standard
# error, taken as missing); the clock reaching the range's end; and at the
# end the keys are in the file as the user wrote them. libfaketime holds the
# gadget's clock. Argument: how many rounds (default 1).
set -u
source "$(dirname "$0")/harness.sh"
rounds=${1:-1}
gadget=
mode=setup
e2e_init chosen_day_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
FAKETIME_LIB=
for lib in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$lib" ] && FAKETIME_LIB=$lib
done
[ -n "$FAKETIME_LIB" ] || fail "$mode: libfaketime is not installed"

cp "$ROOT/build/daywane" "$work/daywane"
settings="$work/daywane.ini"
clock="$work/clock"
export TZ=Europe/Berlin

set_clock() {
    echo "$1 $2" >"$clock"
    held_date=$1 held_time=$2
}

# Waits up to TENTHS tenths of a second for the screen under the window to
# be, byte for byte, the snapshot of the held time with the range given
# (none: the midnight day); elapsed then holds the tenths it took.
expect_frame() {
    local what=$1 tenths=$2 range=()
    shift 2
    [ $# -gt 0 ] && range=(--daystart "$1" --dayend "$2")
    window_geometry "$window" || fail "$mode: $what: the window went away"
    "$ROOT/build/daywane-snapshot" --size "${WIDTH}x$HEIGHT" --date "$held_date" \
        --time "$held_time.000" --centiseconds on "${range[@]}" --output "$work/snap.png" ||
        fail "$mode: $what: no snapshot"
    convert "$work/snap.png" -depth 8 "RGB:$work/snap.rgb"
    # A frame like the one before would show nothing of the change.
    cmp -s "$work/snap.rgb" "$work/before.rgb" && fail "$mode: $what: the frame is the one before"
    cp "$work/snap.rgb" "$work/before.rgb"
    for elapsed in $(seq "$tenths"); do
        import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/shot.png" 2>/dev/null &&
            convert "$work/shot.png" -depth 8 "RGB:$work/shot.rgb" &&
            cmp -s "$work/shot.rgb" "$work/snap.rgb" && return 0
        sleep 0.1
    done
    fail "$mode: $what: after $tenths tenths of a second the screen is not the frame of $held_date $held_time (${range[*]:-midnight day}): $(cmp -l "$work/shot.rgb" "$work/snap.rgb" | wc -l) bytes differ"
}

# Writes the settings file, in turn as editors do: a new file put in its
# place, or the file itself rewritten. Each edit differs in size from the one
# before, so that it shows even where write times are coarse.
edits=0
edit() {
    edits=$((edits + 1))
    if [ $((edits % 2)) = 0 ]; then
        printf "$1" >"$settings"
    else
        printf "$1" >"$settings.new" && mv "$settings.new" "$settings"
    fi
}

check_gadget() {
    set_clock 2026-12-20 12:00:00
    rm -f "$work/before.rgb"
    printf '[Daywane]\nmilliseconds=1\n  DayStart = 9:00 \ndayend=17:30\n' >"$settings"
    launch_gadget "$work" env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$clock" \
        FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$work/daywane" ||
        fail "$mode: no window appeared: $(cat "$work/err.txt")"
    expect_frame "a working day" 50 09:00 17:30
    edit '[Daywane]\nmilliseconds=1\ndaystart=09:00\ndayend=13:00\n'
    expect_frame "a shorter one" 20 09:00 13:00
    local took=$elapsed
    edit '[Daywane]\nmilliseconds=1\ndaystart=22:00\ndayend=06:00\nleft=0\n'
    expect_frame "between two night shifts" 20 22:00 06:00
    took="$took $elapsed"
    edit '[Daywane]\nmilliseconds=1\n'
    expect_frame "no keys: the midnight day" 20
    took="$took $elapsed"
    edit '[Daywane]\nmilliseconds=1\ndaystart=09:00\ndayend=25:00\n'
    expect_frame "a bad end: to 24:00" 20 09:00 24:00
    took="$took $elapsed"
    edit '[Daywane]\nmilliseconds=1\ndaystart=09:00\ndayend=25:00\n ; the same\n'
    set_clock 2026-12-20 23:59:59
    expect_frame "a second before its end" 20 09:00 24:00
    set_clock 2026-12-21 00:00:00
    expect_frame "its end" 20 09:00 24:00
    edit '[Daywane]\nmilliseconds=1\n  DayStart = 22:00 \ndayend=6:00\n'
    expect_frame "a night shift begun" 20 22:00 06:00
    took="$took $elapsed"
    kill -TERM "$gadget"
    wait_for_exit "$gadget" 100 || fail "$mode: status $? at the end"
    gadget=
    local said
    said=$(grep -c 'dayend=25:00 .* is no time of day' "$work/err.txt")
    [ "$said" = 1 ] || fail "$mode: the bad value was said $said times: $(cat "$work/err.txt")"
    grep -qx '  DayStart = 22:00 ' "$settings" && grep -qx 'dayend=6:00' "$settings" &&
        grep -qx 'left=-\?[0-9]*' "$settings" ||
        fail "$mode: the keys did not stay as written: $(cat "$settings")"
    say "$mode: edits shown after $took tenths of a second"
}

e2e_x11
for round in $(seq "$rounds"); do
    mode="round $round, no window manager"
    check_gadget
    mode="round $round, openbox"
    start_window_manager || exit 1
    check_gadget
    stop_window_manager
done
say passed

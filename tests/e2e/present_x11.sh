#!/bin/bash
# What the screen shows of the Linux gadget is the frame it drew, every
# pixel of it: at the start, after the time moves on (the digits and the bar
# drawn anew, the rest kept), after another window covered part of it and
# went away, after a resize, and on a new day (the caption drawn anew). The
# gadget paces its pictures to the refresh and sends only what changed; a
# part left unsent or sent stale shows here. With no window manager, under
# openbox, and under openbox with a compositor (picom), where the server
# draws windows off the screen. libfaketime holds the gadget's clock at
# times the test sets, so that each picture can be held against the
# snapshot tool's frame of that time; the screen is read from the root
# window, as a user sees it.
set -u
source "$(dirname "$0")/harness.sh"
gadget= compositor= other=
e2e_init present_x11 'kill $gadget $compositor $other 2>/dev/null'
FAKETIME_LIB=
for lib in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$lib" ] && FAKETIME_LIB=$lib
done
[ -n "$FAKETIME_LIB" ] || fail "libfaketime is not installed"

cp "$ROOT/build/daywane" "$work/daywane"
printf '[Daywane]\nmilliseconds=1\n' >"$work/daywane.ini"
clock="$work/clock"
export TZ=UTC

# The gadget's clock stands at DATE TIME (whole seconds) from now on.
set_clock() {
    echo "$1 $2" >"$clock"
    held_date=$1 held_time=$2
}

# The screen under the window against the snapshot of the held time at the
# window's size, byte for byte.
expect_frame() {
    local what=$1 tries
    for tries in $(seq 20); do
        sleep 0.25
        window_geometry "$window" || fail "$what: the window went away"
        import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/shot.png" ||
            fail "$what: no screenshot"
        convert "$work/shot.png" -depth 8 "RGB:$work/shot.rgb"
        "$ROOT/build/daywane-snapshot" --size "${WIDTH}x$HEIGHT" --date "$held_date" \
            --time "$held_time.000" --centiseconds on --output "$work/snap.png" ||
            fail "$what: no snapshot"
        convert "$work/snap.png" -depth 8 "RGB:$work/snap.rgb"
        cmp -s "$work/shot.rgb" "$work/snap.rgb" && return 0
    done
    local differing
    differing=$(cmp -l "$work/shot.rgb" "$work/snap.rgb" | wc -l)
    fail "$mode, $what: $differing bytes of the screen differ from the frame of $held_date $held_time"
}

check_gadget() {
    set_clock 2026-12-20 12:00:00
    # (The sanitizers' runtime, linked in, would rather be loaded first.)
    launch_gadget "$work" env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$clock" \
        FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$work/daywane" ||
        fail "$mode: no window appeared: $(cat "$work/err.txt")"
    expect_frame "the first picture"
    set_clock 2026-12-20 18:45:31
    expect_frame "a later time"
    set_clock 2026-12-20 18:45:32
    expect_frame "the next second"
    # Another window over part of the gadget, then gone.
    window_geometry "$window"
    xclock -geometry "120x70+$((X + 60))+$((Y + 15))" >/dev/null 2>&1 &
    other=$!
    sleep 1
    stop_processes "$other"
    other=
    expect_frame "uncovered"
    xdotool windowsize "$window" 600 203
    expect_frame "resized"
    set_clock 2026-12-21 00:00:05
    expect_frame "a new day"
    stop_processes "$gadget"
    gadget=
}

e2e_x11
mode="no window manager"
check_gadget
mode=openbox
start_window_manager || exit 1
check_gadget
mode="openbox with picom"
picom --backend xrender --config /dev/null >/dev/null 2>&1 &
compositor=$!
sleep 1
kill -0 "$compositor" 2>/dev/null || fail "picom did not start"
check_gadget
echo "present_x11: passed"

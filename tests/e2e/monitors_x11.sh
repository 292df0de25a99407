#!/bin/bash
# The gadget stays within reach of a real X server's monitors: a stored
# position off the screen starts it on the screen, and a screen that shrinks
# under it (RandR, in a nested Xephyr server that can change its size)
# brings it back, while one on the screen is left where it is; what is
# stored at close is what was shown. Under openbox.
set -u
source "$(dirname "$0")/harness.sh"
gadget= nested=
# The window manager and the gadget go before the server they are on.
e2e_init monitors_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null; stop_window_manager; stop_processes $nested'
e2e_x11
# Xephyr on the private display: 1280 x 1024, resizable by RandR.
start_x_server /dev/null Xephyr -resizeable -screen 1280x1024 || fail "could not start Xephyr"
nested=$X_SERVER_PID
start_window_manager || fail "openbox did not start"
cp "$ROOT/build/daywane" "$work/daywane"

start_gadget() {
    printf '[Daywane]\nleft=%s\ntop=%s\n' "$1" "$2" >"$work/daywane.ini"
    launch_gadget "$work" "$work/daywane" || fail "no window appeared: $(cat "$work/err.txt")"
    sleep 0.5
}

close_gadget() {
    window_geometry "$window" || fail "the window went away"
    wmctrl -i -c "$window" || fail "wmctrl could not ask the window to close"
    expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$X" "top=$Y" ||
        fail "$1: shown at $X,$Y; $CLOSE_FAILURE: $(cat "$work/err.txt")"
    gadget=
}

resize_screen() {
    xrandr -s "$1" 2>/dev/null
    [ "$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9x]*\) pixels.*/\1/p')" = "$1" ] ||
        fail "Xephyr did not take the size $1"
}

start_gadget 5000 3000
wait_for_geometry "$window" 982 924 298 100 30 ||
    fail "started from 5000,3000 at $X,$Y, not brought onto the screen at 982,924"
close_gadget "off the screen at the start"
echo "off the screen at the start: shown and stored at 982,924"

start_gadget 1000 900
wait_for_geometry "$window" 1000 900 298 100 30 || fail "started at $X,$Y, not at the stored 1000,900"
resize_screen 800x600
wait_for_geometry "$window" 502 500 298 100 30 ||
    fail "the screen shrank to 800x600 and the window stayed at $X,$Y"
resize_screen 1280x1024
sleep 1
wait_for_geometry "$window" 502 500 298 100 10 || fail "the screen grew and the window moved to $X,$Y"
close_gadget "the screen shrank"
echo "the screen shrank under it: brought back to 502,500, left there as it grew again"
echo "monitors_x11: passed"

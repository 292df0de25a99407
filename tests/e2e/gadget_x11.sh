#!/bin/bash
# The Linux gadget on a real X display with a window manager: it maps its
# window centred, shows the frame, keeps out of the taskbar, and ends with
# status 0 when the window manager asks it to close. Its settings survive a
# restart: a window-manager move is stored at close and used at the next start.
set -u
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init gadget_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_x11 openbox
# The settings file is named after the executable, beside it.
cp "$ROOT/build/daywane" "$work/daywane"

start_gadget() {
    launch_gadget "$work" "$work/daywane" || fail "no window appeared: $(cat "$work/err.txt")"
    sleep 0.5
}

geometry() { xdotool getwindowgeometry --shell "$window"; }

stop_gadget() {
    wmctrl -i -c "$window" || fail "wmctrl could not ask the window to close"
    local status
    wait_for_exit "$gadget" 100
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after the close request: $(cat "$work/err.txt")"
}

start_gadget
# Under load the manager may show it in a frame not yet placed for a moment.
wait_for_geometry "$window" 491 462 298 100 50 ||
    fail "window is ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 centred at 491,462"
grep -qx "Rect: 0, 0, 298, 100" "$work/out.txt" || fail "no trace line: $(cat "$work/out.txt")"
state=$(xprop -id "$window" _NET_WM_STATE _NET_WM_WINDOW_TYPE)
echo "$state" | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "has a taskbar entry: $state"
echo "$state" | grep -q _NET_WM_WINDOW_TYPE_UTILITY || fail "not a utility window: $state"

# The picture: everything but the moving bar, digits and text equals the
# snapshot tool's frame.
import -window "$window" "$work/shot.png" || fail "no screenshot"
convert "$work/shot.png" -depth 8 "BGRA:$work/shot.bgra"
"$ROOT/build/daywane-snapshot" --format bgra --output "$work/snap.bgra" || fail "snapshot failed"
"$ROOT/build/tests/conformance/compare-frames" 298 100 on "$work/shot.bgra" "$work/snap.bgra" --static --rgb ||
    fail "the window's picture differs from the snapshot"

# A window-manager move, stored at close and used at the next start.
wmctrl -i -r "$window" -e 0,100,150,-1,-1
wait_for_geometry "$window" 100 150 298 100 30 || fail "window-manager move went to $X,$Y"
stop_gadget
grep -q '^left=100' "$work/daywane.ini" && grep -q '^top=150' "$work/daywane.ini" ||
    fail "settings not stored: $(cat "$work/daywane.ini" 2>/dev/null)"
start_gadget
wait_for_geometry "$window" 100 150 298 100 50 || fail "restarted at $X,$Y, not at the stored 100,150"
stop_gadget
echo "gadget_x11: passed"

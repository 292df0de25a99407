#!/bin/bash
# Moving and sizing the Linux gadget by mouse on a real X display with a
# window manager: a drag of the body moves the window and keeps its size; the
# pointer over a corner shows a diagonal sizing cursor; a drag of the
# bottom-right corner sizes it to what the gadget's own aspect lock makes of
# the proposal; Escape during a drag puts it back; and the gadget stores the
# result when it closes.
set -u
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init drag_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'

[ -x "$ROOT/build/daywane" ] && [ -x "$ROOT/build/tools/aspect-lock" ] ||
    fail "build the native tree first (build/daywane, build/tools/aspect-lock)"
e2e_x11 openbox
# The settings file is the executable's path up to its last dot, plus ".ini".
cp "$ROOT/build/daywane" "$work/daywane.bin"
launch_gadget "$work" "$work/daywane.bin" || fail "no window appeared: $(cat "$work/err.txt")"
sleep 0.5

geometry() {
    window_geometry "$window" || fail "the window is gone: $(cat "$work/err.txt")"
}

# Waits up to 3 s for the window to be at X Y with size W H.
expect_geometry() {
    local what=$1 x=$2 y=$3 w=$4 h=$5
    wait_for_geometry "$window" "$x" "$y" "$w" "$h" 30 ||
        fail "$what: the window is ${WIDTH}x$HEIGHT at $X,$Y, not ${w}x$h at $x,$y"
}

# Presses at a screen point, moves by dx, dy in ten steps and lets go.
drag() {
    local x=$1 y=$2 dx=$3 dy=$4 i
    xdotool mousemove "$x" "$y"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    for i in $(seq 10); do
        xdotool mousemove $((x + dx * i / 10)) $((y + dy * i / 10))
        sleep 0.03
    done
    sleep 0.2
    xdotool mouseup 1
}

# Placed by the window manager first (under load it may show in a frame not
# yet placed for a moment): centred, 298 x 100.
wait_for_geometry "$window" 491 462 298 100 50 ||
    fail "window is ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 centred at 491,462"
left=$X top=$Y

# The body: a move by the pointer's travel, the size kept.
drag $((left + 149)) $((top + 50)) -200 -150
expect_geometry "body drag" $((left - 200)) $((top - 150)) 298 100
left=$X top=$Y
echo "body drag: moved to $X,$Y, still ${WIDTH}x$HEIGHT"

# The cursors over the grips, by the names the cursor theme gave them.
if [ -x "$ROOT/build/tools/cursor-name" ]; then
    check_cursor() {
        local what=$1 x=$2 y=$3 pattern=$4 name
        xdotool mousemove "$x" "$y"
        sleep 0.3
        name=$("$ROOT/build/tools/cursor-name") || fail "cannot read the cursor"
        if [ -z "$name" ]; then
            echo "cursor over the $what: unnamed (no cursor theme); not checked"
        else
            [[ $name =~ $pattern ]] || fail "the cursor over the $what is $name"
            echo "cursor over the $what: $name"
        fi
    }
    check_cursor "bottom-right corner" $((left + 296)) $((top + 98)) \
        '^(nwse-resize|bottom_right_corner)$'
    check_cursor "top-right corner" $((left + 296)) $((top + 1)) \
        '^(nesw-resize|bottom_left_corner)$'
    check_cursor "body" $((left + 149)) $((top + 50)) '^(left_ptr|default)$'
else
    echo "cursor names not checked: build/tools/cursor-name needs libxfixes-dev"
fi

# The bottom-right corner towards 600 x 300: the gadget trims the proposal
# to its proportions, keeping the top-left corner.
drag $((left + 296)) $((top + 98)) 302 200
read -r l t r b <<<"$("$ROOT/build/tools/aspect-lock" 8 $left $top $((left + 600)) $((top + 300)))"
expect_geometry "corner drag" "$l" "$t" $((r - l)) $((b - t))
echo "corner drag: ${WIDTH}x$HEIGHT at $X,$Y, as the aspect lock makes of 600x300"

# Escape during a drag: the window goes back.
sized="$X,$Y,$WIDTH,$HEIGHT"
xdotool mousemove $((X + WIDTH - 4)) $((Y + HEIGHT - 2))
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mousemove $((X + WIDTH - 200)) $((Y + HEIGHT - 60))
sleep 0.3
geometry
[ "$X,$Y,$WIDTH,$HEIGHT" != "$sized" ] || fail "the window did not follow the pointer"
xdotool key Escape
sleep 0.2
xdotool mouseup 1
IFS=, read -r x y w h <<<"$sized"
expect_geometry "escape" "$x" "$y" "$w" "$h"
echo "escape: back to ${WIDTH}x$HEIGHT at $X,$Y"

# What the gadget itself holds: stored at close.
wmctrl -i -c "$window" || fail "wmctrl could not ask the window to close"
expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$x" "top=$y" "width=$w" \
    "height=$h" || fail "$CLOSE_FAILURE: $(cat "$work/err.txt")"
gadget=
echo "drag_x11: passed"

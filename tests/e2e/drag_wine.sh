#!/bin/bash
# Moving and sizing the Windows gadget by mouse under Wine on a private X
# display with a window manager, for the build tree given (build-win32 by
# default): a drag of the body moves the window and keeps its size, and a
# drag of the bottom-right corner sizes it to what the tree's own aspect lock
# makes of the proposal, the proportions held by the gadget's WM_SIZING.
set -u
tree=${1:-build-win32}
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init "drag_wine $tree" '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_wine "$tree"

[ -f "$ROOT/$tree/daywane.exe" ] && [ -f "$ROOT/$tree/tools/aspect-lock.exe" ] &&
    [ -f "$ROOT/$tree/tools/window-state.exe" ] ||
    fail "build the tree first ($tree/daywane.exe, $tree/tools/aspect-lock.exe, window-state.exe)"
[ -x "$ROOT/build/tools/cursor-name" ] || fail "build the native tree first (build/tools/cursor-name)"
e2e_x11 openbox
# A copy of its own, so that the settings beside it start empty.
cp "$ROOT/$tree/daywane.exe" "$work/daywane.exe"
(cd "$work" && exec "$ROOT/scripts/wine-run" daywane.exe >"$work/out.txt" 2>"$work/err.txt") &
gadget=$!
window=$(wait_for_shown_window 60)
[ -n "$window" ] || fail "no window appeared: $(cat "$work/err.txt")"

# Waits up to 5 s for the window to be at X Y with size W H.
expect_geometry() {
    local what=$1 x=$2 y=$3 w=$4 h=$5
    wait_for_geometry "$window" "$x" "$y" "$w" "$h" 50 ||
        fail "$what: the window is ${WIDTH}x$HEIGHT at $X,$Y, not ${w}x$h at $x,$y"
}

# Waits up to 20 s for the cursor the X server shows to be NAME; CURSOR holds
# the last one seen.
wait_for_cursor() {
    local deadline=$((SECONDS + 20))
    while :; do
        CURSOR=$("$ROOT/build/tools/cursor-name") || fail "cannot read the cursor"
        [ "$CURSOR" = "$1" ] && return 0
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# Placed by the window manager, centred, and held there by Wine too: a click
# reaches the gadget only where Wine thinks the window is.
wait_for_geometry "$window" 491 462 298 100 100 ||
    fail "the window is ${WIDTH}x$HEIGHT at $X,$Y, not 298x100 centred at 491,462"
wait_for_wine_place "$tree" "$window" 30 remind || fail "at the start: $WINE_PLACE_FAILURE"
left=$X top=$Y

# The body, in steps: a move by the pointer's travel, the size kept. Wine
# hands a move to the window manager, which takes the pointer (and shows its
# move cursor) only once the request reaches it; each step waits for the
# window to follow, the button still held.
xdotool mousemove $((left + 149)) $((top + 50)) mousedown 1
wait_for_cursor fleur || fail "body drag: the window manager did not take the pointer" \
    "(the cursor is '$CURSOR'; Wine: $(wine_window_state "$tree"; echo "$WINE_RECT $WINE_STATE"))"
for i in $(seq 10); do
    xdotool mousemove $((left + 149 - 20 * i)) $((top + 50 - 15 * i))
    expect_geometry "body drag, step $i" $((left - 20 * i)) $((top - 15 * i)) 298 100
done
xdotool mouseup 1
wait_for_wine_place "$tree" "$window" 20 || fail "after the body drag: $WINE_PLACE_FAILURE"
expect_geometry "body drag" $((left - 200)) $((top - 150)) 298 100
left=$X top=$Y
echo "body drag: moved to $X,$Y, still ${WIDTH}x$HEIGHT"

# The bottom-right corner in one motion towards 600 x 300: Wine's own sizing
# loop offers the window the start rectangle grown by the pointer's travel,
# and the gadget trims it to its proportions. The motion waits for the loop
# to have begun; the loop reads the motion and the release in order.
xdotool mousemove $((left + 296)) $((top + 98)) mousedown 1
wait_for_wine_state "$tree" sizing 20 ||
    fail "corner drag: no sizing began (Wine: $WINE_RECT $WINE_STATE)"
xdotool mousemove $((left + 296 + 302)) $((top + 98 + 200)) mouseup 1
wait_for_wine_state "$tree" "" 20 || fail "corner drag: the sizing did not end (Wine: $WINE_STATE)"
locked=$("$ROOT/scripts/wine-run" "$ROOT/$tree/tools/aspect-lock.exe" \
    8 $left $top $((left + 600)) $((top + 300)) | tr -d '\r')
read -r l t r b <<<"$locked"
[ -n "${b:-}" ] || fail "aspect-lock.exe printed '$locked'"
expect_geometry "corner drag" "$l" "$t" $((r - l)) $((b - t))
[ "$WINE_RECT" = "$l $t $r $b" ] || fail "corner drag: Wine holds the window at $WINE_RECT, not $l $t $r $b"
echo "corner drag: ${WIDTH}x$HEIGHT at $X,$Y, as the aspect lock makes of 600x300"

# Asked as Windows asks a program to close: the size is stored.
"$ROOT/scripts/wine-run" "$ROOT/$tree/tools/close-window.exe" ||
    fail "could not ask the gadget to close"
expect_closed_with_settings "$gadget" 150 "$work/daywane.ini" "left=$l" "top=$t" \
    "width=$((r - l))" "height=$((b - t))" || fail "$CLOSE_FAILURE: $(cat "$work/err.txt")"
gadget=
echo "drag_wine $tree: passed"

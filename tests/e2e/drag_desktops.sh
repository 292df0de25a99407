#!/bin/bash
# Moving and sizing the Linux gadget by mouse on the desktops people run,
# with the input sent through each compositor (tests/e2e/desktops.sh):
#
# - a move, slow or in one jump, up-left or down-right, leaves the window
#   exactly as far from where it was as the pointer went;
# - a drag of the right edge, the top-left corner and the top edge sizes it
#   with the opposite edges in place and the ratio the gadget holds, or,
#   where the window manager moves the window itself (sway), with the edge
#   where the pointer is and the size the manager gives;
# - a click on the body moves nothing;
# - what the gadget stores at close is what the display shows, and started
#   again it comes back there.
#
# sway leaves the gadget's own moves undone and says nothing. The gadget
# finds that out in the first move of a run, a quarter of a second into it,
# and hands that drag and the rest to sway: that first move lags behind the
# pointer, and one made in a single jump moves nothing. So each run here
# starts with a first move of its own, in one jump (the run that ends with
# it checks only what is stored), before the moves that must land exactly.
#
#   tests/e2e/drag_desktops.sh [NAME...]    (default: every desktop)
set -u
here=$(dirname "$0")
source "$here/desktops.sh"

[ -x "$ROOT/build/daywane" ] && [ -x "$ROOT/build/tools/aspect-lock" ] || {
    echo "drag_desktops: build the native tree first (build/daywane, build/tools/aspect-lock)" >&2
    exit 1
}
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${DESKTOP_NAMES[@]}")

# The one manager known to leave the program's moves undone; the README's
# table of desktops says what that costs.
manager_moves_itself() { [ "$DESKTOP" = sway ]; }

# Runs on one desktop, in a subshell of its own: its traps stop the desktop
# and the gadget however it ends.
on_desktop() {
    # Not local: the traps use them once the function is over.
    gadget= window=
    e2e_init "drag_desktops[$1]" 'stop_processes "$gadget"'
    desktop_start "$1" || fail "the desktop did not start"
    # The settings file is the executable's path up to its last dot, plus ".ini".
    cp "$ROOT/build/daywane" "$work/daywane.bin"

    # With "keep", from the settings the last run stored.
    start_gadget() {
        [ "${1:-}" = keep ] || rm -f "$work/daywane.ini"
        "$work/daywane.bin" >"$work/out.txt" 2>"$work/err.txt" &
        gadget=$!
        window=$(desktop_gadget_window) || fail "no window appeared"
        sleep 0.5
    }
    box() {
        desktop_window_box "$window" || fail "the window is gone"
    }
    # Within SLACK pixels (default 0) on each of "X Y W H".
    near() {
        local got=($1) want=($2) slack=${3:-0} i d
        for i in 0 1 2 3; do
            d=$((got[i] - want[i]))
            ((d <= slack && -d <= slack)) || return 1
        done
    }
    # Waits up to 3 s for the window's box to be "X Y W H". sway places the
    # window from the pointer's position in fractions of a pixel, and drops
    # the fraction: a pixel either way there.
    expect_box() {
        local what=$1 want=$2 got slack=0
        manager_moves_itself && slack=1
        for _ in $(seq 30); do
            got=$(box)
            near "$got" "$want" "$slack" && return 0
            sleep 0.1
        done
        fail "$what: the window is at $got (x y w h), not $want"
    }
    # Presses at X Y, holds still a moment as a hand does, moves by DX DY in
    # STEPS even steps, and lets go. The pointer comes to X Y in two moves:
    # on sway one move into a window from outside it does not take X's
    # pointer there (Xwayland's pointer enters the window, the next motion
    # moves it), and a press would go elsewhere; a hand sends many.
    drag() {
        local x=$1 y=$2 dx=$3 dy=$4 steps=$5 i
        desktop_input "move $((x - 1)) $y" "move $x $y" || fail "input failed"
        sleep 0.2
        desktop_input "down 1" || fail "input failed"
        sleep 0.15
        for i in $(seq "$steps"); do
            desktop_input "move $((x + dx * i / steps)) $((y + dy * i / steps))" || fail "input failed"
            sleep 0.02
        done
        sleep "${STILL_BEFORE_RELEASE:-0.2}"
        desktop_input "up 1" || fail "input failed"
    }
    # A drag of the body by DX DY in STEPS: the window goes as far.
    move_by() {
        local what=$1 dx=$2 dy=$3 steps=$4 x y w h
        read -r x y w h <<<"$(box)"
        drag $((x + w / 2)) $((y + h / 2)) "$dx" "$dy" "$steps"
        expect_box "$what" "$((x + dx)) $((y + dy)) $w $h"
        echo "$DESKTOP: $what: moved by $dx,$dy to $((x + dx)),$((y + dy))"
    }
    # A drag of a grip (EDGE a WMSZ_* number, 2 right, 3 top, 4 top-left) by
    # DX DY.
    size_by() {
        local what=$1 edge=$2 dx=$3 dy=$4 x y w h px py l t r b
        read -r x y w h <<<"$(box)"
        case $edge in
        2) px=$((x + w - 2)) py=$((y + h / 2)) l=$x t=$y r=$((x + w + dx)) b=$((y + h)) ;;
        3) px=$((x + w / 2)) py=$((y + 1)) l=$x t=$((y + dy)) r=$((x + w)) b=$((y + h)) ;;
        4) px=$((x + 1)) py=$((y + 1)) l=$((x + dx)) t=$((y + dy)) r=$((x + w)) b=$((y + h)) ;;
        esac
        drag "$px" "$py" "$dx" "$dy" 10
        # The gadget trims the proposal to its ratio, keeping the opposite
        # edges; sway keeps the size it gives.
        manager_moves_itself ||
            read -r l t r b <<<"$("$ROOT/build/tools/aspect-lock" "$edge" "$l" "$t" "$r" "$b")"
        expect_box "$what" "$l $t $((r - l)) $((b - t))"
        echo "$DESKTOP: $what: ${w}x$h to $((r - l))x$((b - t)) at $l,$t"
    }
    # Closes the gadget as a user would; what it stored must be what is shown.
    close_and_check_settings() {
        local what=$1 x y w h
        read -r x y w h <<<"$(box)"
        desktop_close_window "$window" || fail "$what: the window manager did not take the close"
        expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$x" "top=$y" \
            "width=$w" "height=$h" || fail "$what: $CLOSE_FAILURE; shown: $x $y $w $h"
        gadget=
        echo "$DESKTOP: $what: stored $x $y $w $h, as shown"
    }

    # A first move in one jump: where the manager leaves it undone, it
    # moves nothing, and what is stored is where the window stayed.
    start_gadget
    read -r x0 y0 w0 h0 <<<"$(box)"
    drag $((x0 + w0 / 2)) $((y0 + h0 / 2)) -150 -100 1
    sleep 0.5
    if manager_moves_itself; then
        expect_box "first move, in one jump" "$x0 $y0 $w0 $h0"
        echo "$DESKTOP: first move, in one jump: the window stayed, as sway left the move undone"
    else
        expect_box "first move, in one jump" "$((x0 - 150)) $((y0 - 100)) $w0 $h0"
    fi
    close_and_check_settings "first move, in one jump"

    start_gadget
    read -r x0 y0 w0 h0 <<<"$(box)"
    drag $((x0 + w0 / 2)) $((y0 + h0 / 2)) -120 -80 20
    sleep 0.5
    read -r x y _ _ <<<"$(box)"
    echo "$DESKTOP: first move, slow: moved by $((x - x0)),$((y - y0)) of -120,-80"
    manager_moves_itself || expect_box "first move, slow" "$((x0 - 120)) $((y0 - 80)) $w0 $h0"
    move_by "slow, down-right" 200 120 20
    move_by "one jump, up-left" -180 -90 1
    move_by "one jump, down-right" 150 100 1
    move_by "slow, up-left" -100 -60 20
    # A click on the body (press and release at once, as a tap makes them)
    # moves nothing, then or as the pointer moves on: a manager handed a
    # drag after the release would move the window with the pointer.
    read -r x y w h <<<"$(box)"
    desktop_input "move $((x + w / 2)) $((y + h / 2))" "click 1" || fail "input failed"
    sleep 0.3
    desktop_input "move $((x + w / 2 + 120)) $((y + h / 2 + 80))" || fail "input failed"
    sleep 0.5
    expect_box "a click" "$x $y $w $h"
    echo "$DESKTOP: a click on the body: nothing moved"
    size_by "right edge" 2 100 0
    size_by "top-left corner" 4 -60 -30
    # Let go at once, and close at once: what is stored is what is shown
    # even before a manager's silence on the move would be checked. (openbox
    # answers a move with a resize of the window in its frame only by the
    # resize.)
    STILL_BEFORE_RELEASE=0.05 size_by "top edge" 3 0 -40
    close_and_check_settings "after the drags"

    # Started again, it is where it was, as large (sway puts it in the
    # middle of the workspace, at the size stored).
    stored() { sed -n "s/^$1=//p" "$work/daywane.ini" | tr -d '\r'; }
    x=$(stored left) y=$(stored top) w=$(stored width) h=$(stored height)
    start_gadget keep
    if manager_moves_itself; then
        read -r x y _ _ <<<"$(box)"
        expect_box "started again" "$x $y $w $h"
        echo "$DESKTOP: started again: ${w}x$h, at $x,$y where sway put it"
    else
        expect_box "started again" "$x $y $w $h"
        echo "$DESKTOP: started again: ${w}x$h at $x,$y, where it was"
    fi
    close_and_check_settings "started again"
}

status=0
for name in "${names[@]}"; do
    (on_desktop "$name") || status=1
done
[ $status -eq 0 ] && echo "drag_desktops: passed (${names[*]})"
exit $status

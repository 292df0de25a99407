#!/bin/bash
# The Linux gadget's input through its Wayland front end, on the layer-shell
# compositors (tests/e2e/desktops.sh: sway, kwin), with the pointer and keys
# sent through the compositor as a user's are. What is shown is read from the
# compositor's screenshots: the gadget is a layer surface, no X window.
#
# - it appears at its stored place;
# - a drag of the body, slow or in one jump, moves it exactly as far as the
#   pointer went, the first drag too;
# - a drag of the right edge or the top-left corner sizes it with the ratio
#   the gadget holds, the opposite edges in place;
# - a right click opens the menu at the click, and a click on the bare
#   desktop closes it (the compositor dismisses the popup), the gadget
#   staying as it was;
# - keys reach the menu: its mnemonic chooses an item, Down and Return the
#   first; the pointer, by a path that wanders over other items, chooses the
#   About box, which takes Return, and on sway closes on sway's close;
# - what it stores at the close is what was shown;
# - under windows (stay on top off) its menu takes the keys too.
#
#   tests/e2e/wayland_input_desktops.sh sway|kwin
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: wayland_input_desktops.sh sway|kwin}
gadget=
e2e_init "wayland_input_desktops[$name]" 'stop_processes "$gadget"'

[ -x "$ROOT/build/daywane" ] && [ -x "$ROOT/build/tools/aspect-lock" ] || {
    fail "build the native tree first (build/daywane, build/tools/aspect-lock)"
}

# Where the pointer rests while the screen is read: a corner of bare desktop,
# masked out of what is measured (sway draws the pointer into its pictures).
PARK_X=$((DESKTOP_WIDTH - 5)) PARK_Y=$((DESKTOP_HEIGHT - 5))

on_desktop() {
    desktop_start "$1" || fail "the desktop did not start"
    input() { desktop_input "$@" || fail "input failed: $*"; }

    # The top strip a panel covers (sway's bar), masked as well.
    local bar=0
    [ "$DESKTOP" = sway ] && bar=$DESKTOP_SWAY_BAR_HEIGHT
    shot() {
        desktop_screenshot "$work/shot.png" >/dev/null 2>&1 || return 1
    }
    background() {
        convert "$work/shot.png" -format "%[pixel:p{$((PARK_X - 60)),$((PARK_Y - 60))}]" info:
    }
    # "X Y W H" of everything shown but the desktop, the bar and the pointer.
    shown_box() {
        shot || return 1
        local bg geometry
        bg=$(background)
        geometry=$(convert "$work/shot.png" -fill "$bg" \
            -draw "rectangle 0,0 $((DESKTOP_WIDTH - 1)),$((bar > 0 ? bar - 1 : 0))" \
            -draw "rectangle $((PARK_X - 40)),$((PARK_Y - 40)) $((DESKTOP_WIDTH - 1)),$((DESKTOP_HEIGHT - 1))" \
            -format '%@' info:) || return 1
        [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
        echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    }
    # Waits up to 5 s for what is shown to be "X Y W H" (the pointer parked).
    expect_box() {
        local what=$1 want=$2 got=
        input "move $PARK_X $PARK_Y"
        for _ in $(seq 50); do
            got=$(shown_box) && [ "$got" = "$want" ] && return 0
            sleep 0.1
        done
        fail "$what: shown at ${got:-nothing} (x y w h), not $want"
    }
    # Waits up to 5 s for what is shown to differ from "X Y W H" (a menu or
    # a box shown beside it); prints it.
    expect_more_than() {
        local what=$1 gadget_box=$2 got=
        for _ in $(seq 50); do
            got=$(shown_box) && [ "$got" != "$gadget_box" ] && { echo "$got"; return 0; }
            sleep 0.1
        done
        fail "$what: nothing shown beside the gadget at $gadget_box"
    }
    start_gadget() {
        [ "${1:-}" = keep ] ||
            printf '[Daywane]\nleft=200\ntop=300\nwidth=298\nheight=100\nstayontop=1\ntransparent=0\nmilliseconds=1\n' \
                >"$work/daywane.ini"
        DAYWANE_FRONT_END=wayland "$work/daywane.bin" >"$work/out.txt" 2>"$work/err.txt" &
        gadget=$!
    }
    # Presses at X Y, moves by DX DY in STEPS even steps, lets go.
    drag() {
        local x=$1 y=$2 dx=$3 dy=$4 steps=$5 i
        input "move $((x - 1)) $y" "move $x $y" "down 1"
        for i in $(seq "$steps"); do
            input "move $((x + dx * i / steps)) $((y + dy * i / steps))"
        done
        input "up 1"
    }
    move_by() {
        local what=$1 dx=$2 dy=$3 steps=$4 x y w h
        read -r x y w h <<<"$box"
        drag $((x + w / 2)) $((y + h / 2)) "$dx" "$dy" "$steps"
        box="$((x + dx)) $((y + dy)) $w $h"
        expect_box "$what" "$box"
        echo "$DESKTOP: $what: moved by $dx,$dy to $((x + dx)),$((y + dy))"
    }
    # A grip (EDGE a WMSZ_* number: 2 right, 4 top-left) dragged by DX DY.
    size_by() {
        local what=$1 edge=$2 dx=$3 dy=$4 x y w h px py l t r b
        read -r x y w h <<<"$box"
        case $edge in
        2) px=$((x + w - 2)) py=$((y + h / 2)) l=$x t=$y r=$((x + w + dx)) b=$((y + h)) ;;
        4) px=$((x + 1)) py=$((y + 1)) l=$((x + dx)) t=$((y + dy)) r=$((x + w)) b=$((y + h)) ;;
        esac
        drag "$px" "$py" "$dx" "$dy" 10
        read -r l t r b <<<"$("$ROOT/build/tools/aspect-lock" "$edge" "$l" "$t" "$r" "$b")"
        box="$l $t $((r - l)) $((b - t))"
        expect_box "$what" "$box"
        echo "$DESKTOP: $what: ${w}x$h to $((r - l))x$((b - t)) at $l,$t"
    }
    # A right click at X Y opens the menu there; prints its box.
    open_menu() {
        local x=$1 y=$2 menu mx my
        input "move $x $y" "click 3"
        menu=$(expect_more_than "menu at $x,$y" "$box") || exit 1
        read -r mx my _ _ <<<"$menu"
        # The menu's corner is at the click, or the gadget's is still the
        # union's corner where the menu opened inside it.
        local gx gy
        read -r gx gy _ _ <<<"$box"
        { [ "$mx" = "$x" ] || [ "$mx" = "$gx" ]; } && { [ "$my" = "$y" ] || [ "$my" = "$gy" ]; } ||
            fail "menu opened at $x,$y: shown $menu with the gadget at $box"
        echo "$menu"
    }

    cp "$ROOT/build/daywane" "$work/daywane.bin"
    start_gadget
    box="200 300 298 100"
    expect_box "appears" "$box"
    echo "$DESKTOP: appears at its stored place"

    move_by "first drag, in one jump" -120 -60 1
    move_by "slow, down-right" 200 120 20
    move_by "one jump, down-right" 150 80 1
    move_by "slow, up-left" -100 -60 20
    size_by "right edge" 2 100 0
    size_by "top-left corner" 4 -60 -30

    # The menu, closed by a click on the bare desktop.
    read -r gx gy gw gh <<<"$box"
    open_menu $((gx + gw / 2)) $((gy + gh / 2)) >/dev/null || exit 1
    input "move 60 $((DESKTOP_HEIGHT - 60))" "click 1"
    expect_box "menu after a click on the desktop" "$box"
    echo "$DESKTOP: the menu closed on a click on the desktop"

    # Its mnemonic: M turns the centiseconds off (stored below). Each menu
    # opens near the gadget's bottom-right corner, so that it shows beyond.
    open_menu $((gx + gw - 30)) $((gy + gh - 20)) >/dev/null || exit 1
    input "key m"
    expect_box "menu after its mnemonic" "$box"
    echo "$DESKTOP: a key chose an item"

    # The About box by the pointer, over the other items on the way (rows
    # of 24 pixels from 15 below the menu's top).
    open_about() {
        local mx=$((gx + gw - 50)) my=$((gy + gh - 30)) item=24 first
        open_menu "$mx" "$my" >/dev/null || exit 1
        first=$((my + 15))
        input "move $((mx + 60)) $first" "move $((mx + 90)) $((first + item))" \
            "move $((mx + 30)) $((first + 3 * item))" "move $((mx + 120)) $((first + 2 * item))" \
            "move $((mx + 80)) $((first + 4 * item))" "click 1"
        about=$(expect_more_than "About box" "$box") || exit 1
        echo "$DESKTOP: the About box is shown ($about with the gadget)"
    }
    open_about
    input "key Return"
    expect_box "About box after Return" "$box"
    echo "$DESKTOP: the About box took Return"
    # sway's close (a user's kill binding) reaches it as a close request: a
    # dialog of its own title, floated.
    if [ "$DESKTOP" = sway ]; then
        open_about
        local about_window
        about_window=$(swaymsg -t get_tree | jq -c '.. | objects | select(.app_id? == "daywane") | [.name, .type]')
        [ "$about_window" = '["Daywane","floating_con"]' ] ||
            fail "the About box is not a floating window titled Daywane: ${about_window:-none}"
        swaymsg '[app_id="daywane"] kill' >/dev/null || fail "sway did not take the kill"
        expect_box "About box after sway's close" "$box"
        echo "$DESKTOP: the About box closed on the compositor's close"
    fi

    # Down and Return: the first item, Close.
    read -r x y w h <<<"$box"
    open_menu $((gx + gw - 20)) $((gy + gh - 10)) >/dev/null || exit 1
    input "key Down" "key Return"
    expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$x" "top=$y" \
        "width=$w" "height=$h" "milliseconds=0" || fail "closed by keys: $CLOSE_FAILURE; shown: $box"
    gadget=
    echo "$DESKTOP: closed by keys, stored $box as shown"

    # Started again, it is where it was; under windows now (stay on top
    # off), its menu still takes the keys: M turns the centiseconds on.
    sed -i 's/^stayontop=1/stayontop=0/' "$work/daywane.ini"
    start_gadget keep
    expect_box "started again" "$box"
    echo "$DESKTOP: started again where it was"
    read -r x y w h <<<"$box"
    open_menu $((gx + gw - 30)) $((gy + gh - 20)) >/dev/null || exit 1
    input "key m"
    expect_box "menu of the gadget under windows after its mnemonic" "$box"
    open_menu $((gx + gw - 20)) $((gy + gh - 10)) >/dev/null || exit 1
    input "key c"
    expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$x" "top=$y" \
        "stayontop=0" "milliseconds=1" || fail "closed from under windows: $CLOSE_FAILURE"
    gadget=
    echo "$DESKTOP: under windows, its menu took M and C"
}

on_desktop "$name"
say passed

#!/bin/bash
# The layer's menu, About box and tray icon follow the desktop's scale on a
# real X server: Xft.dpi in the resource database (set before the gadget
# starts, then changed and removed by xrdb while it runs), XSETTINGS Xft/DPI
# from a manager that comes, changes its mind and goes, and GDK_SCALE. Each
# menu opened after a change is drawn at the new scale: at 192 dpi twice as
# tall as at 96; the icon asks the tray for twice the size.
# Under openbox with trayer and under bspwm with tint2.
# Usage: scale_x11.sh [openbox|bspwm]... (default both)
set -u
source "$(dirname "$0")/harness.sh"
gadget= window=
# The gadget saves its settings as it ends: the folder goes once it has.
e2e_init scale_x11 '[ -n "${MGR_PID:-}" ] && kill $MGR_PID 2>/dev/null; stop_processes $gadget'
desktop=

[ -x "$ROOT/build/daywane" ] && [ -x "$ROOT/build/tools/xsettings-manager" ] ||
    fail "build the native tree first"
cp "$ROOT/build/daywane" "$work/daywane"

# openbox with trayer 48 pixels tall, or bspwm with tint2 (with a home of
# its own, where it writes a configuration).
start_desktop() {
    local tray
    case $1 in
    openbox)
        start_window_manager || fail "openbox did not start"
        start_x_tray trayer 48
        tray=trayer
        ;;
    bspwm)
        start_bspwm || fail "bspwm did not start"
        HOME="$work" start_x_tray tint2
        tray=tint2
        ;;
    esac
    await_x_tray "$tray" || fail "$tray did not start"
    sleep 0.5
}

stop_desktop() {
    stop_x_tray
    stop_window_manager
}

# The gadget's windows share its name: the icon is the small one, the About
# box the large one that is not the main window.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Daywane$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
        case $1 in
        icon) [ "$WIDTH" -le 64 ] && { echo "$id"; return; } ;;
        box) [ "$WIDTH" -gt 64 ] && [ "$id" != "$window" ] && { echo "$id"; return; } ;;
        esac
    done
}

# The open popup menu: the gadget's mapped window of the popup-menu type.
find_menu() {
    local id
    for id in $(xdotool search --onlyvisible --class '^daywane$' 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU && { echo "$id"; return; }
    done
}

# Starts the gadget with the environment given; window is its main window
# (the first one named Daywane may be its icon).
start_gadget() {
    local id
    HOME="$work" launch_gadget "$work" env "$@" "$work/daywane" ||
        fail "no window appeared: $(cat "$work/err.txt")"
    window=
    for _ in $(seq 50); do
        for id in $(xdotool search --onlyvisible --name '^Daywane$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
            [ "$WIDTH" -ge 200 ] && window=$id
        done
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the gadget's window is not shown"
    sleep 0.5
}

stop_gadget() {
    local pid=$gadget
    gadget=
    kill -TERM "$pid"
    wait_for_exit "$pid" 100 || fail "the gadget did not end cleanly: $(cat "$work/err.txt")"
}

# Opens the menu with a right click in the gadget's window and waits for it.
open_menu() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    for _ in $(seq 30); do
        menu=$(find_menu)
        [ -n "$menu" ] && return 0
        sleep 0.1
    done
    fail "$1: no menu opened"
}

# MENU_W and MENU_H of the menu a right click opens now; Escape closes it.
measure_menu() {
    open_menu "$1"
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    MENU_W=$WIDTH MENU_H=$HEIGHT
    xdotool key Escape
    for _ in $(seq 30); do
        [ -z "$(find_menu)" ] && { echo "$1: menu ${MENU_W}x$MENU_H"; return 0; }
        sleep 0.1
    done
    fail "$1: Escape did not close the menu"
}

# BOX_W and BOX_H of the About box, chosen from the menu and closed by Enter.
measure_box() {
    local box=
    open_menu "$1"
    xdotool key a
    for _ in $(seq 30); do
        box=$(find_window box)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "$1: the About box did not open"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    BOX_W=$WIDTH BOX_H=$HEIGHT
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
    for _ in $(seq 30); do
        [ -z "$(find_window box)" ] && { echo "$1: About box ${BOX_W}x$BOX_H"; return 0; }
        sleep 0.1
    done
    fail "$1: Enter did not close the About box"
}

# The size the icon asks of the tray (its normal hints' minimum).
icon_asks() {
    local icon hints
    for _ in $(seq 30); do
        icon=$(find_window icon)
        [ -n "$icon" ] && break
        sleep 0.1
    done
    [ -n "$icon" ] || fail "$1: the icon did not dock"
    for _ in $(seq 30); do
        hints=$(xprop -id "$icon" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p')
        [ "$hints" = "$2" ] && { echo "$1: the icon asks for $hints"; return 0; }
        sleep 0.1
    done
    fail "$1: the icon asks for ${hints:-nothing}, not $2"
}

# VALUE within SLACK of BASE x NUMERATOR / DENOMINATOR.
near() {
    local value=$1 base=$2 num=$3 den=$4 slack=$5 want
    want=$((base * num / den))
    [ $((value - want)) -le "$slack" ] && [ $((want - value)) -le "$slack" ]
}

# The menu now is BASE x NUM / DEN tall (within SLACK) and about as wide.
expect_menu() {
    local what=$1 num=$2 den=$3 slack=$4
    measure_menu "$what"
    near "$MENU_H" "$BASE_H" "$num" "$den" "$slack" ||
        fail "$what: the menu is $MENU_H tall, not $BASE_H x $num/$den"
    near "$MENU_W" "$BASE_W" "$num" "$den" $((BASE_W * num / den / 10)) ||
        fail "$what: the menu is $MENU_W wide, not about $BASE_W x $num/$den"
}

# The settings manager's Xft/DPI, in dots per inch; waits until it is set.
set_xsettings_dpi() {
    local line
    echo $(($1 * 1024)) >&"${MGR[1]}"
    read -r -t 5 line <&"${MGR[0]}" || fail "the XSETTINGS manager did not answer"
}

run_desktop() {
    desktop=$1
    E2E_NAME="scale_x11 ($desktop)"
    xrdb -remove 2>/dev/null
    start_desktop "$desktop"

    # 192 dpi before the start.
    echo "Xft.dpi: 192" | xrdb -merge
    start_gadget
    measure_menu "192 dpi at the start"
    local m2w=$MENU_W m2h=$MENU_H
    measure_box "192 dpi at the start"
    local b2h=$BOX_H b2w=$BOX_W
    icon_asks "192 dpi at the start" 44x44

    # The resource removed while it runs: the next menu is the one at 96.
    xrdb -remove
    measure_menu "Xft.dpi removed"
    BASE_W=$MENU_W BASE_H=$MENU_H
    [ "$m2h" -eq $((2 * BASE_H)) ] || fail "at 192 dpi the menu was $m2h tall, not twice $BASE_H"
    near "$m2w" "$BASE_W" 2 1 $((BASE_W / 5)) || fail "at 192 dpi the menu was $m2w wide, not about twice $BASE_W"
    measure_box "Xft.dpi removed"
    [ "$b2h" -eq $((2 * BOX_H)) ] || fail "at 192 dpi the About box was $b2h tall, not twice $BOX_H"
    near "$b2w" "$BOX_W" 2 1 $((BOX_W / 5)) || fail "at 192 dpi the About box was $b2w wide, not about twice $BOX_W"
    icon_asks "Xft.dpi removed" 22x22

    echo "Xft.dpi: 144" | xrdb -merge
    expect_menu "Xft.dpi 144" 3 2 4
    icon_asks "Xft.dpi 144" 33x33
    xrdb -remove

    # A settings manager that comes, changes its mind and goes; the
    # resource database still comes first.
    local order=
    [ "$desktop" = bspwm ] && order=--msb-first
    coproc MGR { exec "$ROOT/build/tools/xsettings-manager" $order; }
    set_xsettings_dpi 192
    expect_menu "XSETTINGS 192 dpi" 2 1 0
    set_xsettings_dpi 120
    expect_menu "XSETTINGS 120 dpi" 5 4 4
    echo "Xft.dpi: 96" | xrdb -merge
    expect_menu "Xft.dpi 96 over XSETTINGS 120" 1 1 0
    xrdb -remove
    expect_menu "XSETTINGS 120 dpi again" 5 4 4
    local pid=$MGR_PID
    exec {MGR[1]}>&-
    wait_for_exit "$pid" 50 || fail "the XSETTINGS manager did not end when its input closed"
    expect_menu "the XSETTINGS manager gone" 1 1 0
    stop_gadget

    # GDK_SCALE when the desktop says nothing else.
    start_gadget GDK_SCALE=2
    expect_menu "GDK_SCALE=2" 2 1 0
    icon_asks "GDK_SCALE=2" 44x44
    stop_gadget

    stop_desktop
    echo "scale_x11 ($desktop): passed"
}

e2e_x11
[ $# -eq 0 ] && set -- openbox bspwm
for d in "$@"; do
    run_desktop "$d"
done
echo "scale_x11: passed"

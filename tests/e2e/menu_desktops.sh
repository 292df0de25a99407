#!/bin/bash
# The gadget's menu on one desktop, driven through the compositor as a
# user drives it: a right click opens it, also the first one under a
# pointer that has not moved since the window appeared; a click on another
# window closes it, and one on the desktop and on a panel where the desktop
# lets X know of it, or, on KWin, the pointer going out there; keys reach
# it (mnemonics, the arrows and Enter); the pointer chooses the
# centiseconds and close by paths that stray over the gadget's body and
# across the menu's edges, slow and in jumps; a click on the tray icon,
# where the desktop shows the icon, opens it at the icon; and each item does its
# work: centiseconds, stay on top (where the manager has it), translucency
# (where a compositor blends it, seen on its screenshot), About, close.
#   menu_desktops.sh openbox|xfce|gnome-shell|mutter|kwin|sway
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: menu_desktops.sh DESKTOP}
gadget=
other=
e2e_init "menu_desktops[$name]" '[ -n "$other" ] && kill $other 2>/dev/null; stop_processes $gadget'

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
desktop_start "$name" || fail "the desktop did not start"
cp "$ROOT/build/daywane" "$work/daywane"

menus() { desktop_popups_of "$window"; }
no_menu() { [ -z "$(menus)" ]; }
a_menu() { [ -n "$(menus)" ]; }
commands() { command_count "$work/out.txt"; }

# Starts the gadget with the pointer already where its middle will be, so
# that the first right click comes under a pointer that never moved.
start_gadget() {
    rm -f "$work/daywane.ini"
    desktop_input "move $((DESKTOP_WIDTH / 2)) $((DESKTOP_HEIGHT / 2))" || fail "input failed"
    "$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
    gadget=$!
    window=$(desktop_gadget_window) || fail "no window appeared: $(cat "$work/err.txt")"
    sleep 1
    read -r left top width height <<<"$(desktop_window_box "$window")"
}

# The pointer comes to the window as a hand brings it, in two moves: a
# compositor may not have told XWayland of a pointer that jumped onto its
# window when the click comes right after the jump.
open_by_right_click() {
    local x=${2:-$((left + width / 2))} y=${3:-$((top + height / 2))}
    desktop_input "move $((x - 10)) $((y - 5))" "move $x $y" || fail "input failed"
    sleep 0.2
    desktop_input "click 3" || fail "input failed"
    wait_until 3 a_menu || fail "$1: a right click in the window opened no menu"
    # A hand takes a moment before the next key or click; the keyboard may
    # still be on its way from another window.
    sleep 0.3
}

close_by_escape() {
    desktop_input "key Escape" || fail "input failed"
    wait_until 3 no_menu || fail "$1: Escape did not close the menu"
}

# Types a key into the open menu and waits for the command it gives.
choose_by_key() {
    local before
    before=$(commands)
    desktop_input "key $1" || fail "input failed"
    wait_for_command "$work/out.txt" "$before" || fail "the key $1 in the menu gave no command"
    wait_until 3 no_menu || fail "the menu stayed open after the key $1 chose"
}

start_gadget

# The first right click, the pointer still since the window appeared.
desktop_input "click 3" || fail "input failed"
wait_until 3 a_menu || fail "the first right click under a still pointer opened no menu"
close_by_escape "the first menu"
say "the first right click under a still pointer opens the menu"

# The pointer goes from the click towards a point as a hand takes it: first
# a little way (over the menu), then there.
move_towards() {
    local x y from_x=$((left + width / 2)) from_y=$((top + height / 2))
    read -r x y <<<"$1"
    desktop_input "move $((from_x + (x - from_x) / 20)) $((from_y + (y - from_y) / 20))" ||
        fail "input failed"
    sleep 0.1
    desktop_input "move $x $y" || fail "input failed"
}

# Starts xclock with ARGS as the other program's window: its pid in other,
# its X window in other_window once shown.
start_xclock() {
    xclock "$@" >/dev/null 2>&1 &
    other=$!
    other_window=
    for _ in $(seq 50); do
        other_window=$(xdotool search --onlyvisible --pid "$other" 2>/dev/null | head -1)
        [ -n "$other_window" ] && return
        sleep 0.1
    done
    return 1
}

# A click on another program's window closes the menu on every desktop:
# the keyboard goes to that window, which X always hears of.
start_xclock -geometry 160x160+20+20 || fail "xclock did not appear"
sleep 0.5
read -r ox oy _ _ <<<"$(desktop_window_box "$other_window")"
open_by_right_click "before a click on another window"
move_towards "$((ox + 10)) $((oy + 10))"
desktop_input "click 1" || fail "input failed"
wait_until 3 no_menu || fail "a click on another window ($((ox + 10)),$((oy + 10))) left the menu open"
stop_processes "$other"
say "a click on another window closes the menu"

# A click on the desktop, and on a panel, where the desktop tells X of it:
# X servers of their own, and sway, whose desktop takes the keyboard.
# GNOME's and KWin's (with no desktop shell of its own here) are surfaces
# of the compositor, beyond X's windows, which XWayland reports nothing
# about once the pointer has been over the menu: there the menu stays
# until Escape, a click in the gadget or on another window.
case $DESKTOP in
gnome-shell | mutter | kwin)
    say "$DESKTOP tells X nothing of a click on its desktop or panel: not checked"
    # KWin's Xwayland hears of the pointer going out there, and the menu,
    # which could not see a click there, ends; GNOME's hears nothing of it
    # once the pointer has been over the menu.
    if [ "$DESKTOP" = kwin ]; then
        open_by_right_click "before the pointer goes out to the desktop"
        move_towards "$(desktop_desktop_point)"
        wait_until 3 no_menu ||
            fail "the pointer went out to the desktop ($(desktop_desktop_point)) and the menu stayed"
        say "the pointer going out to the desktop ends the menu"
    fi
    ;;
*)
    open_by_right_click "before a click on the desktop"
    move_towards "$(desktop_desktop_point)"
    desktop_input "click 1" || fail "input failed"
    wait_until 3 no_menu || fail "a click on the desktop ($(desktop_desktop_point)) left the menu open"
    say "a click on the desktop closes the menu"
    if panel=$(desktop_panel_point); then
        open_by_right_click "before a click on a panel"
        move_towards "$panel"
        desktop_input "click 1" || fail "input failed"
        wait_until 3 no_menu || fail "a click on the panel ($panel) left the menu open"
        say "a click on the panel closes the menu"
    fi
    ;;
esac

# Keys: the arrows and Enter, then a mnemonic.
open_by_right_click "before the arrows"
desktop_input "key Down" "key Down" "key Down" "key Down" || fail "input failed"
choose_by_key Return
tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "Down x4, Enter gave $(tail -1 "$work/out.txt")"
open_by_right_click "before a mnemonic"
choose_by_key m
tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "the mnemonic m gave $(tail -1 "$work/out.txt")"
say "keys reach the menu: Down x4 + Enter and the mnemonic m both switch the centiseconds"

# The pointer: items chosen by a click, reached as a hand reaches them, by
# paths that stray over the gadget's body and across the menu's edges on
# the way, slowly or in jumps. A desktop that gives each X window a surface
# of its own (XWayland) tells of every crossing between them. The menu
# opens near the gadget's top-left corner, with the body above it, left of
# it and right of its upper rows.
CLOSE_ITEM=0 CENTISECONDS_ITEM=3
pointer_x=0 pointer_y=0
read_menu() {
    read -r _ mx my mw mh <<<"$(menus | head -1)"
    [ -n "$mh" ] || fail "$1: no menu is open"
}
# Five rows of one height (close, stay on top, translucency, centiseconds,
# About) in a thin inset: the middle of row I, near enough.
item_x() { echo $((mx + mw / 2)); }
item_y() { echo $((my + mh * (2 * $1 + 1) / 10)); }
on_menu() { (($1 >= mx && $1 < mx + mw && $2 >= my && $2 < my + mh)); }
on_body() {
    (($1 >= left && $1 < left + width && $2 >= top && $2 < top + height)) && ! on_menu "$1" "$2"
}
# Opens the menu at the gadget's top-left and chooses ITEM with a left
# click, the pointer brought there by WHAT: "slow" or "jump", then points
# on the way, arithmetic of the menu's box (mx my mw mh), each one marked B
# on the gadget's body; from the last of them to the item's middle.
choose_by_pointer() {
    local item=$1 what=$2 pace=$3 x y points=()
    shift 3
    open_by_right_click "before $what" $((left + 40)) $((top + 25))
    pointer_x=$((left + 40)) pointer_y=$((top + 25))
    read_menu "before $what"
    while [ $# -gt 0 ]; do
        if [ "$1" = B ]; then
            x=$(($2)) y=$(($3))
            on_body "$x" "$y" || fail "$what: $2,$3 ($x,$y) is not on the gadget's body" \
                "at $left,$top (${width}x$height) off the menu at $mx,$my (${mw}x$mh)"
            shift
        else
            x=$(($1)) y=$(($2))
        fi
        points+=("$x" "$y")
        shift 2
    done
    desktop_follow "$pace" "${points[@]}" "$(item_x)" "$(item_y "$item")"
    a_menu || fail "$what: the menu closed on the way, before the click on item $item"
    desktop_input "click 1" || fail "input failed"
}
# Whether the menu is still open, for a message. (The highlighted row would
# show that the gadget saw the pointer over the item, but a read of the
# menu's pixels with ImageMagick's import leaves mutter spinning at its
# end, deaf to TERM.)
menu_state() { a_menu && echo "the menu still open" || echo "the menu gone"; }

# The centiseconds by each path; each choice switches them.
centiseconds_paths=(
    "in one jump|jump"
    "slowly, straight down|slow"
    "up over the gadget's body and down, slowly|slow|B mx+20 my-6"
    "up over the gadget's body and down, in jumps|jump|B mx+20 my-6"
    "out over the left edge onto the body and back, slowly|slow|mx+10 my+30 B mx-10 my+30 mx+10 my+40"
    "back and forth across the top edge, pixel by pixel|slow|mx+30 my+2 B mx+30 my-2 mx+30 my+2 B mx+30 my-3 mx+30 my+1"
    "out over the right edge onto the body and back, in jumps|jump|mx+mw/2 my+10 B mx+mw+8 my+20 mx+mw-10 my+40"
    "round the menu over the body, slowly|slow|B mx-8 my+20 B mx-8 my-6 B mx+mw+8 my-6 B mx+mw+8 my+30"
)
for path in "${centiseconds_paths[@]}"; do
    IFS='|' read -r what pace points <<<"$path"
    before=$(commands)
    # shellcheck disable=SC2086 # the points' words
    choose_by_pointer $CENTISECONDS_ITEM "$what" "$pace" $points
    wait_for_command "$work/out.txt" "$before" ||
        fail "$what: the click on the centiseconds gave no command ($(menu_state))"
    tail -1 "$work/out.txt" | grep -qx "Command: 3, 0" || fail "$what: the click gave $(tail -1 "$work/out.txt")"
    wait_until 3 no_menu || fail "$what: the menu stayed open after the click chose"
done
say "the pointer chooses the centiseconds by ${#centiseconds_paths[@]} paths, over the" \
    "gadget's body and across the menu's edges, slow and in jumps"

# From the XEmbed tray icon: the menu opens at the icon. Where the desktop
# shows StatusNotifierItems the icon is one (tests/e2e/tray_status_desktops.sh).
if desktop_supports xembed-tray && ! desktop_supports sni-tray; then
    wait_until 10 desktop_tray_icon_box || fail "no tray icon appeared"
    read -r ix iy iw ih <<<"$(desktop_tray_icon_box)"
    cx=$((ix + iw / 2)) cy=$((iy + ih / 2))
    desktop_input "move $cx $cy" "click 1" || fail "input failed"
    wait_until 3 a_menu || fail "a click on the tray icon at $cx,$cy opened no menu"
    read -r _ mx my mw mh <<<"$(menus | head -1)"
    # Kept on the screen, the menu may be moved left or up, never away.
    [ "$cx" -ge "$mx" ] && [ "$cx" -lt $((mx + mw)) ] && [ "$cy" -ge "$my" ] && [ "$cy" -lt $((my + mh)) ] ||
        fail "the icon's menu opened at $mx,$my (${mw}x$mh), away from the click at $cx,$cy"
    close_by_escape "the icon's menu"
    say "a click on the tray icon opens the menu at the icon"
else
    say "$DESKTOP shows no XEmbed tray icon: the icon's menu is checked by tray_status_desktops.sh"
fi

# Stay on top: the manager's above state, where it keeps one, and what it
# shows.
above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }

# What a user sees of it: another window over the gadget's left part,
# activated by a click on its own part below the gadget, stays behind the
# gadget while it is on top and covers it once it is not. The other window
# is plain magenta, which nothing of the gadget is; its right part is left
# free for the right click that clears stay on top.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}
# The caption strip over the left part: white to dark with the date, the
# same from one frame to the next (the count and the bar change).
strip_geometry() { echo "180x15+$((left + 2))+$((top + 2))"; }
strip_of() { convert "$1" -crop "$(strip_geometry)" +repage "$2"; }
# How many of the strip's 2,700 pixels differ from IMAGE.
strip_differs_from() {
    strip_of "$work/shot.png" "$work/strip.png" &&
        compare -metric AE -fuzz 4% "$work/strip.png" "$1" null: 2>&1 | cut -d' ' -f1
}
magenta_strip() { convert -size 180x15 xc:'#ff00ff' "$work/magenta.png"; }
shot() { desktop_screenshot "$work/shot.png"; }
# The other window shows beside the point of the click on it (some
# screenshots have the pointer): it is on the screen, whatever it covers.
other_shown() { shot && [ "$(pixel "$work/shot.png" $((click_x - 12)) "$click_y")" = 255,0,255 ]; }
covered() { other_shown && [ "$(strip_differs_from "$work/magenta.png")" -lt 135 ]; }
in_front() { [ "$(strip_differs_from "$work/reference.png")" -lt 135 ]; }
# Where the desktop takes no screenshot: the manager's stacking order,
# bottom to top, of X windows A and B.
stacked_over() {
    local id n=0 a='' b=''
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*'); do
        n=$((n + 1))
        [ $((id)) = $(($1)) ] && a=$n
        [ $((id)) = $(($2)) ] && b=$n
    done
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}
stacking_kept() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -q 0x; }

cover_start() {
    start_xclock -norender -bg '#ff00ff' -fg '#ff00ff' -hd '#ff00ff' -hl '#ff00ff' -update 3600 \
        -geometry "240x$((height + 140))+$((left - 40))+$((top - 60))" ||
        fail "the covering xclock did not appear"
    # sway tiles it below every floating window; a user floats it to put it
    # over one.
    if [ "$DESKTOP" = sway ]; then
        swaymsg "[id=$((other_window))] floating enable, resize set 240 $((height + 140)), " \
            "move absolute position $((left - 40)) $((top - 60))" >/dev/null ||
            fail "sway did not float the xclock"
    fi
    sleep 1
    local ox oy ow oh
    read -r ox oy ow oh <<<"$(desktop_window_box "$other_window")"
    [ "$ox" -le $((left + 2)) ] && [ "$oy" -le $((top + 2)) ] && [ $((ox + ow)) -ge $((left + 182)) ] &&
        [ $((ox + ow)) -le $((left + width - 40)) ] && [ $((oy + oh)) -ge $((top + height + 40)) ] ||
        fail "the xclock went to $ox,$oy (${ow}x$oh), not over the gadget's left part at $left,$top"
    click_x=$((left + 90)) click_y=$((top + height + 20))
}

# A click on the other window's part below the gadget, as a hand brings
# the pointer there.
activate_other() {
    desktop_input "move $((click_x - 10)) $((click_y - 5))" "move $click_x $click_y" ||
        fail "input failed"
    sleep 0.2
    desktop_input "click 1" || fail "input failed"
    sleep 0.5
}

open_by_right_click "before stay on top"
choose_by_key s
if desktop_supports above; then
    wait_until 3 above || fail "stay on top did not set _NET_WM_STATE_ABOVE"
fi
if desktop_supports screenshot; then
    sleep 0.5
    shot && strip_of "$work/shot.png" "$work/reference.png" || fail "no screenshot of the gadget"
    magenta_strip
    cover_start
    activate_other
    wait_until 5 other_shown || fail "the activated xclock does not show at $click_x,$click_y"
    sleep 0.5
    shot || fail "no screenshot"
    if in_front; then
        ontop=yes
    elif covered; then
        ontop=no
    else
        fail "stay on top: the gadget's caption shows neither itself nor the xclock" \
            "($(strip_differs_from "$work/reference.png") pixels differ from it)"
    fi
    if desktop_supports above; then
        [ $ontop = yes ] || fail "stay on top: an activated window over the gadget covers it"
    fi
    open_by_right_click "before stay on top again" $((left + width - 20)) $((top + height / 2))
    choose_by_key s
    if desktop_supports above; then
        wait_until 3 not_above || fail "stay on top did not clear _NET_WM_STATE_ABOVE"
    fi
    activate_other
    wait_until 5 covered ||
        fail "without stay on top, the activated xclock leaves the gadget's caption" \
            "($(strip_differs_from "$work/magenta.png") pixels not its)"
    if desktop_supports above; then
        say "stay on top keeps the gadget in front of an activated window on the screen, and" \
            "without it the window covers the gadget"
    else
        say "finding: $DESKTOP keeps no stay on top; with it chosen, an activated floating" \
            "window over the gadget $([ $ontop = yes ] && echo "stays behind it" || echo "covers it")," \
            "as without it"
    fi
elif stacking_kept; then
    cover_start
    # xclock takes no keyboard, so it is never the active window: that the
    # click raises it shows once stay on top is cleared.
    activate_other
    sleep 1
    stacked_over "$window" "$other_window" ||
        fail "stay on top: the manager stacks the activated xclock over the gadget"
    open_by_right_click "before stay on top again" $((left + width - 20)) $((top + height / 2))
    choose_by_key s
    wait_until 3 not_above || fail "stay on top did not clear _NET_WM_STATE_ABOVE"
    activate_other
    wait_until 5 stacked_over "$other_window" "$window" ||
        fail "without stay on top, the manager keeps the gadget over the activated xclock"
    say "stay on top keeps the gadget over an activated window in the manager's stacking" \
        "(no screenshot here), and without it the window goes over the gadget"
else
    open_by_right_click "before stay on top again"
    choose_by_key s
    wait_until 3 not_above || fail "stay on top did not clear _NET_WM_STATE_ABOVE"
    say "$DESKTOP shows no screenshot and keeps no stacking: only its above state is checked"
fi
# Gone, and the manager done with it: its focus going back to a window
# must not come after the next one (About's box) has opened.
listed() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        [ $((id)) = $(($1)) ] && return 0
    done
    return 1
}
if [ -n "$other" ]; then
    stop_processes "$other"
    other=
    wait_until 5 eval '! listed "$other_window"' || fail "the xclock stayed in the manager's list"
    sleep 0.5
fi
desktop_supports above && say "stay on top sets and clears the manager's above state"

# Translucency, on the compositor's own picture of the screen: the panel's
# light band goes from 192 to 133 (192 x 178 / 256) over a dark desktop,
# more over a light one: less than it was, at least.
band() {
    desktop_screenshot "$work/band.png" && pixel "$work/band.png" $((left + 295)) $((top + 60)) | cut -d, -f1
}
faded() { [ "$(band)" != 192 ]; }
if desktop_supports compositing && desktop_supports screenshot; then
    [ "$(band)" = 192 ] || fail "the panel's band shows $(band) before the fade, not 192"
    open_by_right_click "before translucency"
    choose_by_key t
    sleep 1.5
    wait_until 3 faded || fail "translucency: the panel's band still shows 192 on the screen"
    say "translucency fades the panel on the compositor's screen (band now $(band))"
else
    say "$DESKTOP does not blend windows or take screenshots: translucency not seen"
fi

# About: a box of its own, closed by Enter.
shown_named() { xdotool search --onlyvisible --name '^Daywane$' 2>/dev/null | wc -l; }
before=$(shown_named)
open_by_right_click "before About"
desktop_input "key a" || fail "input failed"
box_open() { [ "$(shown_named)" -gt "$before" ]; }
wait_until 5 box_open || fail "About opened no box"
desktop_input "key Return" || fail "input failed"
box_closed() { ! box_open; }
wait_until 5 box_closed || fail "Enter did not close the About box"
say "About opens its box and Enter closes it"

# Close, from the menu: status 0, what X showed stored.
read -r left top width height <<<"$(desktop_window_box "$window")"
choose_by_pointer $CLOSE_ITEM "round the menu's right edge over the gadget's body, slowly" slow \
    B mx+20 my-6 B mx+mw+8 my-6 B mx+mw+8 my+12
expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$left" "top=$top" \
    "width=$width" "height=$height" || fail "the close item: $CLOSE_FAILURE ($(menu_state))"
gadget=
say "the close item ends it with status 0, the settings as shown"

desktop_stop || fail "the desktop left something behind"
echo "menu_desktops[$name]: passed"

#!/bin/bash
# The Linux gadget's end on a private X display, as a desktop ends it:
# SIGTERM, SIGHUP and SIGINT (a log-out, a closed terminal, Ctrl+C) and the X
# server going away each keep a moved window's place and end with status 0,
# with the menu open too. Then what may be missing at start: a display, a system tray, any font; and
# a second copy beside the first, the last closed deciding the settings.
set -u
source "$(dirname "$0")/harness.sh"
# Copies still running (a failed check left them) are this script's own.
e2e_init session_end_x11 kill_own_jobs

# A copy named daywane keeps its settings in daywane.ini beside it.
cp "$ROOT/build/daywane" "$work/daywane"
settings="$work/daywane.ini"

# Starts a copy; sets pid and window. Extra arguments go to env first.
start_gadget() {
    local name=$1
    shift
    env "$@" "$work/daywane" >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Daywane$' | head -1)
    [ -n "$window" ] || fail "$name: no window appeared: $(cat "$work/$name.err")"
}

# Waits for a copy to end (ten seconds at most) and sets status.
await_exit() {
    local tries
    for tries in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -KILL "$1"
        wait "$1"
        status=hung
        return
    fi
    wait "$1"
    status=$?
}

# Right-clicks the gadget and waits for its menu's window to map.
open_menu() {
    local before tries
    before=$(xwininfo -root -children | grep -c '^ *0x')
    xdotool mousemove --window "$window" 150 50 click 3
    for tries in $(seq 50); do
        [ "$(xwininfo -root -children | grep -c '^ *0x')" -gt "$before" ] && return 0
        sleep 0.1
    done
    fail "$1: no menu opened"
}

expect_place() {
    local text
    text=$(tr -d '\r' <"$settings" 2>/dev/null)
    grep -qx "left=$2" <<<"$text" && grep -qx "top=$3" <<<"$text" ||
        fail "$1: settings do not hold $2,$3: $(tr '\n' ' ' <<<"$text")"
}

# xdotool moves the window directly (there is no window manager); once the
# gadget has had a moment to read that ConfigureNotify, a signal ends it and
# the move is what it stores. (A signal in the same instant as the move may
# come first: the gadget then stores where it knew the window to be.)
e2e_x11

for signal in TERM HUP INT; do
    rm -f "$settings"
    start_gadget "SIG$signal"
    xdotool windowmove "$window" 100 150
    sleep 0.3
    kill -"$signal" "$pid"
    await_exit "$pid"
    [ "$status" = 0 ] || fail "SIG$signal: status $status: $(cat "$work/SIG$signal.err")"
    [ ! -s "$work/SIG$signal.err" ] || fail "SIG$signal: said $(cat "$work/SIG$signal.err")"
    expect_place "SIG$signal" 100 150
done

# A move and the signal both waiting while the gadget is busy (stopped here,
# as a first frame that scans fonts for seconds would stall it): the move is
# taken in before the session ends, and stored.
rm -f "$settings"
start_gadget busy
kill -STOP "$pid"
xdotool windowmove "$window" 120 170
kill -TERM "$pid"
sleep 0.3
kill -CONT "$pid"
await_exit "$pid"
[ "$status" = 0 ] || fail "busy: status $status: $(cat "$work/busy.err")"
expect_place "a move waiting with the signal" 120 170

# The same while the menu runs its loop of its own.
rm -f "$settings"
start_gadget menu
xdotool windowmove "$window" 110 160
sleep 0.3
open_menu "SIGTERM with the menu open"
kill -TERM "$pid"
await_exit "$pid"
[ "$status" = 0 ] || fail "SIGTERM with the menu open: status $status: $(cat "$work/menu.err")"
expect_place "SIGTERM with the menu open" 110 160

# The X server goes away under a running gadget, then under one with its
# menu open. Events the server sent but the gadget had not read yet go with
# the connection, so the move is given time to be read first.
for menu in no yes; do
    what="display lost (menu open: $menu)"
    rm -f "$settings"
    start_gadget lost
    xdotool windowmove "$window" 200 250
    [ "$menu" = yes ] && open_menu "$what"
    sleep 0.5
    stop_private_display
    await_exit "$pid"
    [ "$status" = 0 ] || fail "$what: status $status: $(cat "$work/lost.err")"
    [ "$(cat "$work/lost.err")" = "daywane: lost the connection to the display; settings saved" ] ||
        fail "$what: said $(cat "$work/lost.err")"
    expect_place "$what" 200 250
    [ "$menu" = no ] && e2e_x11
done

# No display at all: one line, status 1, nothing written.
rm -f "$settings"
check_no_display() {
    local what=$1 expected=$2 status
    shift 2
    env "$@" "$work/daywane" >/dev/null 2>"$work/nodisplay.err"
    status=$?
    [ "$status" = 1 ] || fail "$what: status $status"
    [ "$(cat "$work/nodisplay.err")" = "$expected" ] || fail "$what: said $(cat "$work/nodisplay.err")"
    [ ! -e "$settings" ] || fail "$what: wrote settings"
}
check_no_display "DISPLAY unset" "daywane: no display to show on: DISPLAY is not set" -u DISPLAY
[ -e /tmp/.X11-unix/X999 ] ||
    check_no_display "DISPLAY=:999" "daywane: cannot open display :999" DISPLAY=:999

e2e_x11

# No system tray: this display has none. The gadget runs and ends as ever.
start_gadget notray
xdotool windowmove "$window" 300 350
kill -TERM "$pid"
await_exit "$pid"
[ "$status" = 0 ] || fail "no tray: status $status: $(cat "$work/notray.err")"
expect_place "no tray" 300 350

# No font at all: the digits are still drawn (their white segments), and the
# missing caption is explained once.
mkdir -p "$work/nofonts" "$work/fontcache"
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<fontconfig><dir>$work/nofonts</dir><cachedir>$work/fontcache</cachedir></fontconfig>
EOF
start_gadget nofont FONTCONFIG_FILE="$work/fonts.conf"
white=0
for _ in $(seq 50); do
    import -window "$window" "$work/nofont.png" 2>/dev/null &&
        white=$(convert "$work/nofont.png" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)
    [ "${white:-0}" -gt 1000 ] && break
    sleep 0.1
done
[ "${white:-0}" -gt 1000 ] || fail "no font: no digits drawn ($white white pixels)"
kill -TERM "$pid"
await_exit "$pid"
[ "$status" = 0 ] || fail "no font: status $status: $(cat "$work/nofont.err")"
[ "$(cat "$work/nofont.err")" = \
    "daywane: no font found for Japanese text (fonts-ipafont-gothic has one); it is left out" ] ||
    fail "no font: said $(cat "$work/nofont.err")"

# Two copies side by side, both running; whichever closes last decides.
for last in first second; do
    rm -f "$settings"
    start_gadget first
    first=$pid first_window=$window
    start_gadget second
    second=$pid
    xdotool windowmove "$first_window" 10 20
    xdotool windowmove "$window" 30 40
    kill -0 "$first" || fail "two copies: the first did not stay"
    if [ "$last" = second ]; then order=("$first" "$second") place="30 40"; else
        order=("$second" "$first") place="10 20"; fi
    for p in "${order[@]}"; do
        kill -TERM "$p"
        await_exit "$p"
        [ "$status" = 0 ] || fail "two copies: status $status"
    done
    [ ! -s "$work/first.err" ] && [ ! -s "$work/second.err" ] ||
        fail "two copies: said $(cat "$work/first.err" "$work/second.err")"
    expect_place "two copies, $last closed last" $place
done
echo "session_end_x11: passed"

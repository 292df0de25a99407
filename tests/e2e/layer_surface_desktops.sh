#!/bin/bash
# The gadget on a Wayland desktop with the layer shell (sway, kwin) as its
# own Wayland client: chosen by the entry where WAYLAND_DISPLAY names such a
# compositor, shown at its stored place exactly (inside the area sway's bar
# keeps for itself: its exclusive zone shifts nothing), its pictures never
# more than the compositor's frame callbacks: one each while it redraws
# every frame, none on sway while a fullscreen window covers it (sway sends
# no callbacks then; KWin sends one when it repaints the output for the
# window above, and shows the top layer above fullscreen windows, so there
# the gadget is on the bottom layer), and again once uncovered; ended by a
# signal, it stores the place it was shown at. The compositor's protocol log (WAYLAND_DEBUG) is
# what counts the callbacks and commits.
#   layer_surface_desktops.sh sway|kwin
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: layer_surface_desktops.sh sway|kwin}
DESKTOP_FRONT_END=wayland
work=$(mktemp -d)
gadget= clock=
desktop_stop_on_exit 'stop_processes $gadget $clock; rm -rf "$work"'
fail() {
    local kept
    kept=$(mktemp -d "/tmp/layer_surface-$name-failed.XXXXXX") && cp -r "$work/." "$kept/"
    echo "layer_surface[$name]: $* (its files are in $kept)" >&2
    exit 1
}
say() { echo "layer_surface[$name]: $*"; }

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
desktop_start "$name" || fail "the desktop did not start"

pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}
log() { cat "$work/err.txt"; }
dones() { log | grep -c 'wl_callback@[0-9]*\.done'; }
commits() { log | grep -c -- '-> wl_surface@[0-9]*\.commit'; }
# Counted again at each look, for desktop_wait.
dones_reach() { [ "$(dones)" -ge "$1" ]; }
commits_pass() { [ "$(commits)" -gt "$1" ]; }

# Inside sway's bar (26 pixels along the top): a zone of 0 would put it below.
left=140 top=10 ontop=1
[ "$DESKTOP" = kwin ] && ontop=0
cp "$ROOT/build/daywane" "$work/daywane"
printf '[Daywane]\nleft=%d\ntop=%d\nstayontop=%d\nmilliseconds=1\n' $left $top $ontop >"$work/daywane.ini"
WAYLAND_DEBUG=1 "$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!

layer_surface() { log | grep -q 'zwlr_layer_shell_v1@[0-9]*\.get_layer_surface'; }
desktop_wait 10 layer_surface || fail "no layer surface was asked for: $(grep -v '^\[' "$work/err.txt" | head -3)"
say "the Wayland front end was chosen"

# The panel's light right band where the place says, the desktop beside it.
band=
band_shown() {
    desktop_screenshot "$work/shot.png" || return 1
    band=$(pixel "$work/shot.png" $((left + 295)) $((top + 60)))
    [ "$band" = 192,192,192 ] &&
        [ "$(pixel "$work/shot.png" $((left + 302)) $((top + 60)))" != 192,192,192 ]
}
desktop_wait 10 band_shown ||
    fail "the screen shows ${band:-nothing} where the panel's band should be ($((left + 295)),$((top + 60)))"
say "shown at its stored place $left,$top"

# Paced by the callbacks: over the next second's worth of them, no more
# commits than callbacks (the first may come before the first callback),
# and as many as it redraws, which is every frame with hundredths shown.
start_dones=$(dones) start_commits=$(commits)
desktop_wait 10 dones_reach $((start_dones + 60)) || fail "no 60 frame callbacks in 10 s"
d=$(($(dones) - start_dones)) c=$(($(commits) - start_commits))
((c <= d + 1)) || fail "$c commits for $d frame callbacks"
((c >= d - 2)) || fail "only $c commits for $d frame callbacks while it redraws every frame"
say "$c commits for $d frame callbacks"

# Covered by a fullscreen window: callbacks stop, and so do the pictures.
xclock -bg black -update 1 &
clock=$!
fullscreen() {
    case $DESKTOP in
    sway) swaymsg '[class="XClock"] fullscreen enable' | grep -q '"success": true' ;;
    *) wmctrl -r xclock -b add,fullscreen ;;
    esac
}
desktop_wait 10 fullscreen || fail "the clock did not go fullscreen"
# Covered: fewer callbacks over half a second than a 60 Hz output has
# frames in a sixth of it, asked again until it is.
covered() {
    local before
    before=$(dones)
    sleep 0.5
    [ $(($(dones) - before)) -lt 5 ]
}
desktop_wait 10 covered || fail "frame callbacks go on at the output's pace under a fullscreen window"
covered_dones=$(dones) covered_commits=$(commits)
# Looked at over two seconds, each picture follows a callback; on sway none come.
for _ in $(seq 20); do
    d=$(($(dones) - covered_dones)) c=$(($(commits) - covered_commits))
    ((c <= d + 1)) || fail "covered: $c commits for $d frame callbacks"
    [ "$DESKTOP" != sway ] || ((c == 0 && d == 0)) || fail "covered on sway: $c commits, $d callbacks"
    sleep 0.1
done
say "covered: $c commits for $d frame callbacks in two seconds"
stop_processes $clock
clock=
resumed_dones=$(dones)
desktop_wait 10 dones_reach $((resumed_dones + 10)) || fail "callbacks did not come back once uncovered"
desktop_wait 10 commits_pass "$covered_commits" || fail "no picture once uncovered"
say "uncovered: callbacks and pictures again"

kill -TERM $gadget
expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$left" "top=$top" ||
    fail "ended by a signal: $CLOSE_FAILURE"
gadget=
grep -q '^daywane:' "$work/err.txt" && fail "it said: $(grep '^daywane:' "$work/err.txt")"
desktop_stop || fail "the desktop left something behind"
echo "layer_surface[$name]: passed"

#!/bin/bash
# The Linux gadget's settings file under a user's hostile conditions, on a
# private X display: a read-only file, a file-size limit (ulimit -f), two
# copies closed by one signal, and copies killed while they save. Arguments:
# the number of kills (default 100) and of two-copy closes (default 20).
set -u
source "$(dirname "$0")/harness.sh"
kills=${1:-100}
pairs=${2:-20}
e2e_init settings_file_x11 kill_own_jobs

cp "$ROOT/build/daywane" "$work/daywane"
settings="$work/daywane.ini"
keys=(left top width height stayontop transparent milliseconds)

# Starts a copy with its standard error going to NAME.err (through a pipe,
# which no file-size limit applies to); sets pid and window. Extra arguments
# go in front of the program (prlimit, say).
start_gadget() {
    local name=$1
    shift
    "$@" "$work/daywane" >/dev/null 2> >(cat >"$work/$name.err") &
    pid=$!
    # Sooner than xdotool's --sync, which looks twice a second.
    window=
    for _ in $(seq 1000); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Daywane$' 2>/dev/null | head -1)
        [ -n "$window" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    fail "$name: no window appeared: $(cat "$work/$name.err")"
}

# Settings that a save left whole: every key there, with a number.
whole() {
    local text key
    text=$(tr -d '\r' <"$settings" 2>/dev/null)
    for key in "${keys[@]}"; do
        grep -qx "$key=-\?[0-9]\+" <<<"$text" || return 1
    done
}

others() { ls -A "$work" | grep -vx -e daywane -e daywane.ini -e '.*\.err'; }

e2e_x11
# An X server resets when its last client leaves, and refuses connections
# while it does: a copy started just after the others closed would find no
# display. A client that stays keeps it up.
xprop -root -spy >/dev/null 2>&1 &

# Starts the gadget (NAME, COMMAND before it), moves it and ends it by
# SIGTERM: it must end with status 0 and the one line "cannot save settings
# to FILE: REASON", and leave the file as it was and no file beside it.
expect_save_refused() {
    local name=$1 label=$2 reason=$3 before status
    shift 3
    before=$(cat "$settings")
    start_gadget "$name" "$@"
    xdotool windowmove "$window" 100 150
    sleep 0.2
    kill -TERM "$pid"
    wait_for_exit "$pid" 100
    status=$?
    [ "$status" = 0 ] || fail "$label: status $status"
    sleep 0.2
    [ "$(cat "$work/$name.err")" = "cannot save settings to $settings: $reason" ] ||
        fail "$label: said $(cat "$work/$name.err")"
    [ "$(cat "$settings")" = "$before" ] || fail "$label: the file changed: $(cat "$settings")"
    [ -z "$(others)" ] || fail "$label: left $(others)"
}

# A read-only file, as a user makes one to keep the settings as they are:
# read at start, not written at close, said once; root is refused as well.
printf '[Daywane]\nleft=30\ntop=40\n' >"$settings"
chmod 444 "$settings"
expect_save_refused readonly read-only "Permission denied"
rm -f "$settings"

# ulimit -f: the save fails as a save, with status 0 and one line, rather
# than the limit's signal ending the gadget. The font caches it reads are
# its own, made just before: the system's are written anew at times by
# other programs on the machine (one whose clock libfaketime holds does so
# as it starts), and a gadget that found them stale would write them under
# the limit too, and fontconfig would say so. Its configuration is the
# system's with that one folder for caches.
fonts=$(mktemp -d)
E2E_ON_EXIT+="; rm -rf '$fonts'"
sed -e 's|<cachedir[^>]*>[^<]*</cachedir>||g' \
    -e 's|<include ignore_missing="yes">conf.d</include>|<include ignore_missing="yes">/etc/fonts/conf.d</include>|' \
    -e "s|</fontconfig>|<cachedir>$fonts/cache</cachedir></fontconfig>|" /etc/fonts/fonts.conf >"$fonts/fonts.conf"
FONTCONFIG_FILE="$fonts/fonts.conf" fc-cache >"$fonts/fc-cache.log" 2>&1 ||
    fail "fc-cache could not make the font caches: $(cat "$fonts/fc-cache.log")"
printf '[Daywane]\nleft=30\n' >"$settings"
expect_save_refused limit "file-size limit" "File too large" \
    env FONTCONFIG_FILE="$fonts/fonts.conf" prlimit --fsize=16
rm -f "$settings"

# Two copies at 100,100 and 600,500 closed by one SIGTERM: the file holds one
# copy's place or the other's, never one's left with the other's top.
for round in $(seq "$pairs"); do
    rm -f "$settings"
    start_gadget first
    first=$pid
    xdotool windowmove "$window" 100 100
    wait_for_geometry "$window" 100 100 298 100 30 || fail "two copies: the first did not move"
    start_gadget second
    second=$pid
    xdotool windowmove "$window" 600 500
    wait_for_geometry "$window" 600 500 298 100 30 || fail "two copies: the second did not move"
    # Each reads its move before the signal that ends both (on a busy
    # machine that takes a moment).
    sleep 0.5
    kill -TERM "$first" "$second"
    wait_for_exit "$first" 100 || fail "two copies: status $? (first)"
    wait_for_exit "$second" 100 || fail "two copies: status $? (second)"
    place=$(tr -d '\r' <"$settings" | grep -E '^(left|top)=' | tr '\n' ' ')
    case $place in
    "left=100 top=100 " | "left=600 top=500 ") ;;
    *) fail "two copies, round $round: the settings mix the copies: $place" ;;
    esac
done

# Copies killed 0 to 30 ms after SIGTERM, in the middle of their save: the
# file stays whole every time, and after one save that completes nothing is
# left beside it.
start_gadget initial
kill -TERM "$pid"
wait_for_exit "$pid" 100
whole || fail "the first save is not whole: $(cat "$settings")"
for round in $(seq "$kills"); do
    start_gadget killed
    kill -TERM "$pid"
    sleep "0.0$(printf '%02d' $((RANDOM % 31)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    whole || fail "kill $round left the settings torn: $(cat "$settings")"
done
start_gadget last
kill -TERM "$pid"
wait_for_exit "$pid" 100 || fail "the last close: status $?"
whole || fail "the last save is not whole: $(cat "$settings")"
[ -z "$(others)" ] || fail "after $kills kills and one close, left: $(others)"
echo "settings_file_x11: passed"

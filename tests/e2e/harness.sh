# What every end-to-end script stands on. A new script starts:
#
#   #!/bin/bash
#   # What it shows, in a few lines.
#   set -u
#   source "$(dirname "$0")/harness.sh"    # desktops.sh instead, for a real desktop
#   e2e_init my_test 'stop_processes $gadget'   # its name in messages; what ends first
#   e2e_x11 openbox trayer                 # a private X display and what is named
#
# (a Windows build adds e2e_wine build-win32; a real desktop, X or Wayland,
# is desktop_start NAME of desktops.sh in place of e2e_x11). It then has
# fail MESSAGE (says it, keeps the work folder, exits 1), say
# MESSAGE, and $work, a folder of its own that goes at the end unless the
# script failed. Whatever it started through here (display, bus, window
# manager, tray, status-host, a desktop, a Wine prefix's server) is ended
# however the script ends. It is registered, with its labels and time limit,
# by one line of daywane_e2e in tests/e2e/CMakeLists.txt; scripts/test runs
# the registered sets.
#
# Display numbers come from E2E_FIRST_DISPLAY on (scripts/lib.sh), so that
# runs side by side on one machine can keep apart.

[ -n "${E2E_HARNESS:-}" ] && return 0
E2E_HARNESS=1
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

E2E_NAME= E2E_ON_EXIT= E2E_WINE_PREFIXES=() work=

#   e2e_init NAME [COMMAND]
# NAME heads every message; COMMAND (the script's own, such as ending its
# gadget) runs at the exit before the harness ends what it started.
e2e_init() {
    E2E_NAME=$1 E2E_ON_EXIT=${2:-}
    work=$(mktemp -d "${TMPDIR:-/tmp}/daywane-$(tr -c 'A-Za-z0-9_.-' - <<<"$1" | tr -s - |
        sed 's/-$//').XXXXXX") || { echo "$1: no work folder" >&2; exit 1; }
    trap e2e_exit EXIT
    # A signal ends the script through its EXIT trap, a closed pipe (a
    # reader such as head gone) included.
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    trap 'exit 141' PIPE
}

fail() {
    echo "$E2E_NAME: $*" >&2
    exit 1
}

say() { echo "$E2E_NAME: $*"; }

e2e_exit() {
    local status=$? prefix
    trap - EXIT
    [ -n "$E2E_ON_EXIT" ] && eval "$E2E_ON_EXIT"
    declare -F desktop_stop >/dev/null && desktop_stop
    for prefix in "${E2E_WINE_PREFIXES[@]}"; do
        WINEPREFIX=$prefix wineserver -k 2>/dev/null
    done
    stop_status_host
    stop_x_tray
    stop_private_bus
    stop_window_manager
    stop_private_display
    if [ "$status" -ne 0 ]; then
        # What the gadget said and what the test saw, for a look.
        [ -s "$work/err.txt" ] && tail -n 20 "$work/err.txt" | sed 's/^/  gadget: /' >&2
        [ -n "$work" ] && echo "$E2E_NAME: failed (status $status); its files are in $work" >&2
    else
        rm -rf "$work"
    fi
    exit "$status"
}

#   e2e_x11 [depth=N] [openbox|bspwm] [trayer|tint2] [bus] [status-host]
# A private X display (Xvfb at N bits a pixel, 24 unless given; DISPLAY
# exported) and, in this order, what is named of: a window manager, an
# XEmbed tray (started before the bus, so that it is no client of it), a
# private session bus (DBUS_SESSION_BUS_ADDRESS exported) and status-host,
# the tests' watcher and host on it. With no bus named the programs meet
# none. Fails the script, saying what did not start.
e2e_x11() {
    local depth=24 word wm= tray= bus= host=
    for word in "$@"; do
        case $word in
        depth=*) depth=${word#depth=} ;;
        openbox | bspwm) wm=$word ;;
        trayer | tint2) tray=$word ;;
        bus) bus=1 ;;
        status-host) bus=1 host=1 ;;
        *) fail "e2e_x11: nothing is called $word" ;;
        esac
    done
    start_private_display "$depth" || fail "no private X display (at depth $depth)"
    case $wm in
    openbox) start_window_manager || fail "openbox did not start" ;;
    bspwm) start_bspwm || fail "bspwm did not start" ;;
    esac
    if [ -n "$tray" ]; then
        start_x_tray "$tray" && await_x_tray "$tray" || fail "$tray did not start"
    fi
    [ -z "$bus" ] || start_private_bus || fail "the private session bus did not start"
    [ -z "$host" ] || start_status_host || fail "status-host did not start"
}

#   e2e_wine TREE...
# The Wine prefixes of the build trees named (build-win32, build-win64),
# each with a server of its own started afresh on the script's display and
# ended at its exit; with one tree, WINEPREFIX is exported as its prefix.
# Two scripts must not use one prefix at a time: its CTest entries hold a
# lock on it.
e2e_wine() {
    local tree
    for tree in "$@"; do
        [ -d "$ROOT/$tree" ] || fail "build the tree first ($tree)"
        E2E_WINE_PREFIXES+=("$ROOT/$tree/wineprefix")
        WINEPREFIX="$ROOT/$tree/wineprefix" wineserver -k 2>/dev/null
    done
    [ $# -eq 1 ] && export WINEPREFIX="$ROOT/$1/wineprefix"
    return 0
}

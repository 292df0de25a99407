# Shared by the project's commands: Debian packages, build trees and a
# private X display.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages named (NAME or NAME:ARCH) that are missing:
# with apt-get when root, otherwise by printing the exact line and stopping.
require_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local needs_i386=
    for pkg in "${missing[@]}"; do
        case $pkg in *:i386) needs_i386=1 ;; esac
    done
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        [ -n "$needs_i386" ] && ! dpkg --print-foreign-architectures | grep -qx i386 &&
            echo "  sudo dpkg --add-architecture i386 && \\" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    if [ -n "$needs_i386" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libx11-dev libxext-dev
    libxrandr-dev libxfixes-dev libfreetype-dev libfontconfig-dev libpng-dev libsystemd-dev
    fonts-ipafont-gothic fonts-ipafont-mincho xvfb xauth tzdata mount dbus-daemon)
DESKTOP_PACKAGES=(openbox xdotool x11-utils x11-xserver-utils wmctrl imagemagick trayer tint2 bspwm
    xserver-xephyr libfaketime picom)
# The desktops of tests/e2e/desktops.sh (GNOME Shell and mutter, KWin, sway
# with waybar, Xfce's window manager and panel), what drives them, another
# program's window (xclock) and the libraries the programs in tools/e2e are
# built with.
E2E_DESKTOP_PACKAGES=(gnome-shell mutter gnome-shell-extension-appindicator xwayland pipewire-bin
    libglib2.0-bin dbus-daemon dbus-bin kwin-wayland plasma-wayland-protocols sway waybar grim jq
    xfwm4 xfce4-panel libwayland-dev libxkbcommon-dev libsystemd-dev util-linux passwd x11-apps)
PACKAGING_PACKAGES=(dpkg-dev desktop-file-utils util-linux)
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest
    wine wine64 wine32:i386)

configure_tree() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >"$ROOT/$dir.configure.log" 2>&1 || {
        cat "$ROOT/$dir.configure.log" >&2
        return 1
    }
}

configure_native() {
    configure_tree build -DDAYWANE_SANITIZE=ON
}

configure_windows() {
    configure_tree build-win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" &&
        configure_tree build-win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-x86_64.cmake"
}

# Programs started for tests meet no session bus but one a test starts
# (start_private_bus): a desktop's own notification area would take the
# gadget's icon. sd-bus falls back to XDG_RUNTIME_DIR/bus, so that goes too.
RUNTIME_DIR=
leave_session_bus() {
    unset DBUS_SESSION_BUS_ADDRESS
    if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -z "$RUNTIME_DIR" ]; then
        RUNTIME_DIR=$(mktemp -d /tmp/daywane-runtime-XXXXXX)
        export XDG_RUNTIME_DIR=$RUNTIME_DIR
    fi
}

# The X display numbers tests take: the first free one from
# E2E_FIRST_DISPLAY (DESKTOP_FIRST_DISPLAY, its older name; 500 unless set)
# among E2E_DISPLAYS (100). The low ones belong to whatever else runs on the
# machine; runs side by side are kept apart by giving each a range.
E2E_FIRST_DISPLAY=${E2E_FIRST_DISPLAY:-${DESKTOP_FIRST_DISPLAY:-500}}
E2E_DISPLAYS=${E2E_DISPLAYS:-100}

# Starts the X server SERVER [ARGS...] on the first free display number,
# its output in LOG, as X_SERVER_PID, and exports DISPLAY once a client got
# in.
#   start_x_server LOG SERVER [ARGS...]
X_SERVER_PID=
start_x_server() {
    local log=$1 n
    shift
    for ((n = E2E_FIRST_DISPLAY; n < E2E_FIRST_DISPLAY + E2E_DISPLAYS; n++)); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        "$1" ":$n" "${@:2}" -nolisten tcp >"$log" 2>&1 </dev/null &
        X_SERVER_PID=$!
        # The socket alone once let a client fail with "cannot open
        # display" (xfwm4, 1 start in 30); a client that got in is the
        # proof. Another server may have taken the number meanwhile (tests
        # run side by side): the display is ours only if the lock names
        # our server.
        wait_until 10 eval "[ -S /tmp/.X11-unix/X$n ] || ! kill -0 $X_SERVER_PID"
        if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$X_SERVER_PID" 2>/dev/null &&
            [ "$(tr -cd '0-9' <"/tmp/.X$n-lock" 2>/dev/null)" = "$X_SERVER_PID" ] &&
            wait_until 10 xprop -display ":$n" -root _XKB_RULES_NAMES; then
            export DISPLAY=":$n"
            return 0
        fi
        stop_processes "$X_SERVER_PID"
        X_SERVER_PID=
    done
    echo "no free X display from :$E2E_FIRST_DISPLAY to :$((E2E_FIRST_DISPLAY + E2E_DISPLAYS - 1))" >&2
    return 1
}

# Runs CMD every 50 ms until it succeeds, for at most SECONDS.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Xvfb, 1280 x 1024 at DEPTH bits a pixel (24 unless given), as XVFB_PID,
# with no session bus (leave_session_bus); exports DISPLAY.
XVFB_PID=
start_private_display() {
    leave_session_bus
    start_xvfb "1280x1024x${1:-24}" /dev/null
}

#   start_xvfb WIDTHxHEIGHTxDEPTH LOG
start_xvfb() {
    # -noreset: a client that probes the server may be its only one, and a
    # server that resets as its last client leaves refuses the next one
    # meanwhile.
    start_x_server "$2" Xvfb -screen 0 "$1" -noreset || return 1
    XVFB_PID=$X_SERVER_PID
}

stop_private_display() {
    stop_processes "$XVFB_PID"
    XVFB_PID=
    [ -n "$RUNTIME_DIR" ] && rm -rf "$RUNTIME_DIR"
    RUNTIME_DIR=
}

stop_wine() {
    local dir
    for dir in "$ROOT/build-win32" "$ROOT/build-win64"; do
        [ -d "$dir/wineprefix" ] && WINEPREFIX="$dir/wineprefix" wineserver -k 2>/dev/null
    done
    return 0
}

# A session bus of our own (dbus-daemon with no services to start), for tests
# of notification areas that live on it: exports DBUS_SESSION_BUS_ADDRESS.
BUS_PID= BUS_DIR=
start_private_bus() {
    BUS_DIR=$(mktemp -d)
    cat >"$BUS_DIR/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:path=$BUS_DIR/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONF
    run_private_bus || return 1
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$BUS_DIR/bus"
}

# The daemon of start_private_bus; run again after kill_private_bus, it
# listens at the same address, as a session bus that is restarted.
run_private_bus() {
    start_bus_daemon "$BUS_DIR/bus" "$BUS_DIR/bus.log" --config-file="$BUS_DIR/bus.conf" ||
        { echo "dbus-daemon did not start" >&2; return 1; }
}

# dbus-daemon on socket PATH with the configuration CONFIG (--session, or
# --config-file=FILE), its output added to LOG, as BUS_PID; returns once it
# answers. NAME=VALUE... are the environment of the programs it starts.
#   start_bus_daemon PATH LOG CONFIG [NAME=VALUE...]
start_bus_daemon() {
    local path=$1 log=$2 config=$3
    shift 3
    env "$@" dbus-daemon "$config" --address="unix:path=$path" --nofork --nopidfile \
        >>"$log" 2>&1 </dev/null &
    BUS_PID=$!
    wait_until 10 test -S "$path" && wait_until 10 dbus-send --bus="unix:path=$path" \
        --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId
}

# As a daemon that dies: every connection breaks, and its socket is left
# behind, refusing new ones.
kill_private_bus() {
    [ -n "$BUS_PID" ] && kill -KILL "$BUS_PID" 2>/dev/null && wait "$BUS_PID" 2>/dev/null
    BUS_PID=
}

stop_private_bus() {
    stop_processes "$BUS_PID"
    [ -n "$BUS_DIR" ] && rm -rf "$BUS_DIR"
    BUS_PID= BUS_DIR=
}

# A window manager on the private display, for tests of a real desktop.
# openbox announces itself (_NET_SUPPORTING_WM_CHECK) before it is ready: a
# window mapped in the moment after that was never managed (2 starts in 30,
# xclock as well as the gadget; trayer stayed unmapped 1 start in 20). It
# runs its startup command once it is. Its output goes to LOG (none unless
# given), NAME=VALUE... are its environment.
#   start_window_manager [LOG [NAME=VALUE...]]
WM_PID=
start_window_manager() {
    local log=${1:-/dev/null} ready
    shift $(($# ? 1 : 0))
    ready=$(mktemp -u "${TMPDIR:-/tmp}/openbox-ready.XXXXXX")
    env "$@" openbox --sm-disable --startup "touch $ready" >"$log" 2>&1 </dev/null &
    WM_PID=$!
    if wait_until 30 eval "[ -e $ready ] || ! kill -0 $WM_PID" && [ -e "$ready" ]; then
        rm -f "$ready"
        wait_until 30 wm_announced && return 0
    fi
    rm -f "$ready"
    echo "openbox did not start" >&2
    return 1
}

# A window manager is up once it names its check window on the root.
wm_announced() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# bspwm, a tiling window manager, for tests that want another kind than
# openbox: it names its check window on the root once it takes windows.
start_bspwm() {
    # No configuration of the user's: the window manager as it comes.
    HOME=/nonexistent XDG_CONFIG_HOME=/nonexistent bspwm >/dev/null 2>&1 &
    WM_PID=$!
    wait_until 30 eval "wm_announced || ! kill -0 $WM_PID" && wm_announced && return 0
    echo "bspwm did not start" >&2
    return 1
}

stop_window_manager() {
    stop_processes "$WM_PID"
    WM_PID=
}

# Waits for process PID to end, at most TENTHS tenths of a second (default
# 150), and returns its exit status. One still running then is killed and
# reaped, and the wait fails with status 124 and a line on stderr: a test
# never waits for ever, nor leaves its process behind.
wait_for_exit() {
    local pid=$1 tenths=${2:-150} what
    for _ in $(seq "$tenths"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        what=$(ps -o args= -p "$pid" 2>/dev/null)
        kill -KILL "$pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        wait "$pid" 2>/dev/null
        echo "process $pid ($what) still running after $((tenths / 10)).$((tenths % 10)) s: killed" >&2
        return 124
    fi
    wait "$pid"
}

# Ends the processes PID... (empty ones skipped) that the caller started:
# TERM, then KILL for any still running 5 s later, each reaped.
stop_processes() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$@"; do
        [ -n "$pid" ] && wait_for_exit "$pid" 50 2>/dev/null
    done
    return 0
}

# After a close request: process PID ends within TENTHS tenths of a second
# with status 0, and the settings file INI holds each KEY=VALUE given. On
# failure CLOSE_FAILURE says what went wrong.
CLOSE_FAILURE=
expect_closed_with_settings() {
    local pid=$1 tenths=$2 ini=$3 status setting settings
    shift 3
    wait_for_exit "$pid" "$tenths"
    status=$?
    if [ "$status" -ne 0 ]; then
        CLOSE_FAILURE="exit status $status after the close request"
        return 1
    fi
    settings=$(tr -d '\r' <"$ini" 2>/dev/null)
    for setting in "$@"; do
        if ! grep -qx "$setting" <<<"$settings"; then
            CLOSE_FAILURE="settings lack $setting: $(tr '\n' ' ' <<<"$settings")"
            return 1
        fi
    done
}

# Waits up to SECONDS s for a shown X window titled Daywane and prints the
# first. xdotool's search ends at an X error when a window it looks at goes
# meanwhile (the frame of a gadget that has just ended, a passing window of
# Wine's), printing nothing: it is asked again.
wait_for_shown_window() {
    local deadline=$((SECONDS + $1)) found
    while :; do
        found=$(timeout $((deadline > SECONDS ? deadline - SECONDS : 1)) \
            xdotool search --sync --onlyvisible --name '^Daywane$' 2>/dev/null | head -1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# Starts the program PROGRAM [ARGS...] in the background with its output in
# DIR/out.txt and DIR/err.txt, and waits up to 20 s for its window titled
# Daywane to be shown (it exists, unmapped, while the gadget starts): sets
# gadget (the process) and window (the X window); fails when no window
# appeared.
launch_gadget() {
    local dir=$1
    shift
    "$@" >"$dir/out.txt" 2>"$dir/err.txt" &
    gadget=$!
    window=$(wait_for_shown_window 20)
}

# The "Command: " trace lines in FILE.
command_count() {
    grep -c '^Command: ' "$1"
}

# Waits up to 3 s for FILE to hold more than COUNT command trace lines.
wait_for_command() {
    for _ in $(seq 30); do
        [ "$(command_count "$1")" -gt "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Sets X, Y, WIDTH and HEIGHT to the geometry of X window WINDOW; fails when
# the window is gone.
window_geometry() {
    local shell
    shell=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    eval "$shell"
}

# Waits up to TENTHS tenths of a second for WINDOW to be at X Y with size
# W H; on failure X, Y, WIDTH and HEIGHT hold where it was last seen.
wait_for_geometry() {
    local window=$1 x=$2 y=$3 w=$4 h=$5 tenths=$6
    for _ in $(seq "$tenths"); do
        window_geometry "$window" || return 1
        [ "$X,$Y,$WIDTH,$HEIGHT" = "$x,$y,$w,$h" ] && return 0
        sleep 0.1
    done
    return 1
}

# Wine's own view of the gadget's window, from tools/window-state.exe of the
# build tree TREE in the Wine prefix the caller chose: WINE_RECT is "LEFT TOP
# RIGHT BOTTOM", WINE_STATE what its thread is in ("sizing" for the system's
# move or size loop, "menu" for an open menu, or empty), WINE_MENU_RECT the
# open menu's rectangle. Fails when there is no gadget window.
WINE_RECT= WINE_STATE= WINE_MENU_RECT=
wine_window_state() {
    local lines left top right bottom
    lines=$("$ROOT/scripts/wine-run" "$ROOT/$1/tools/window-state.exe" 2>/dev/null | tr -d '\r')
    WINE_RECT= WINE_STATE= WINE_MENU_RECT=
    [ -n "$lines" ] || return 1
    read -r left top right bottom WINE_STATE <<<"${lines%%$'\n'*}"
    WINE_RECT="$left $top $right $bottom"
    WINE_MENU_RECT=$(sed -n 's/^menu //p' <<<"$lines")
}

# Waits up to SECONDS s for Wine to hold the gadget's window (X window
# WINDOW, build tree TREE) where the X server has it. Wine takes the place of
# its window from the ConfigureNotify of its own move, translated through the
# parent the window has by the time Wine reads it. If the window manager has
# just put the window into a frame it has not placed yet, that gives the
# frame's 0,0, and no later event tells Wine otherwise (openbox on a busy
# machine, about 1 start in 10): Wine then routes every click by that place
# and the gadget gets none. With "remind", a disagreement that holds is
# answered by asking the window manager to move the window to where it is,
# which it confirms with a synthetic ConfigureNotify that Wine reads. On
# failure WINE_PLACE_FAILURE says what each held.
WINE_PLACE_FAILURE=
wait_for_wine_place() {
    local tree=$1 window=$2 deadline=$((SECONDS + $3)) remind=${4:-} want seen=
    while :; do
        window_geometry "$window" || { WINE_PLACE_FAILURE="the X window is gone"; return 1; }
        want="$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
        wine_window_state "$tree" && [ "$WINE_RECT" = "$want" ] && return 0
        if [ "$SECONDS" -ge "$deadline" ]; then
            WINE_PLACE_FAILURE="Wine holds the window at ${WINE_RECT:-no place}, the X server at $want"
            return 1
        fi
        if [ "$remind" = remind ] && [ -n "$WINE_RECT" ] && [ "$seen" = "$WINE_RECT/$want" ]; then
            echo "Wine holds the window at $WINE_RECT, the X server at $want:" \
                "the window manager is asked to confirm the place"
            xdotool windowmove "$window" "$X" "$Y"
        fi
        seen="$WINE_RECT/$want"
        sleep 0.1
    done
}

# Waits up to SECONDS s for the gadget's thread (build tree TREE) to be in
# STATE ("sizing", "menu", or "" for neither, as wine_window_state has it).
wait_for_wine_state() {
    local tree=$1 state=$2 deadline=$((SECONDS + $3))
    while :; do
        wine_window_state "$tree" && [ "$WINE_STATE" = "$state" ] && return 0
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# The first shown X window of the gadget's name that is its window (main:
# the gadget's size) or its XEmbed icon (icon: the small one).
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Daywane$' 2>/dev/null); do
        window_geometry "$id" || continue
        if [ "$1" = main ] && [ "$WIDTH" -ge 200 ]; then echo "$id"; return; fi
        if [ "$1" = icon ] && [ "$WIDTH" -le 64 ]; then echo "$id"; return; fi
    done
}

# An XEmbed tray on the private display, trayer (HEIGHT pixels tall, 24
# unless given) or tint2, as TRAY_PID; it holds the icon once it owns the
# tray's selection (await_x_tray).
#   start_x_tray trayer|tint2 [HEIGHT]
TRAY_PID=
start_x_tray() {
    case $1 in
    trayer) trayer --edge bottom --align right --widthtype request --height "${2:-24}" \
        --SetDockType true >/dev/null 2>&1 & ;;
    tint2) tint2 >/dev/null 2>&1 & ;;
    *) echo "start_x_tray: trayer or tint2" >&2; return 1 ;;
    esac
    TRAY_PID=$!
}

# Waits up to 10 s for the tray of start_x_tray to show its window.
await_x_tray() {
    wait_until 10 xdotool search --class "$1"
}

stop_x_tray() {
    stop_processes "$TRAY_PID"
    TRAY_PID=
}

# Waits up to TENTHS tenths of a second for the gadget's XEmbed icon to be
# shown (yes) or not (no).
await_icon() {
    for _ in $(seq "$2"); do
        if [ -n "$(find_window icon)" ]; then [ "$1" = yes ] && return 0
        else [ "$1" = no ] && return 0; fi
        sleep 0.1
    done
    return 1
}

# status-host (build/tools/status-host), a notification area's client of the
# tests' own on the session bus the caller chose, as the coprocess HOST
# (HOST_PID); fails when it does not say it is ready.
start_status_host() {
    coproc HOST { exec "$ROOT/build/tools/status-host"; }
    HOST_PID=$HOST_PID
    read -r -t 10 line <&"${HOST[0]}" && [ "$line" = ready ]
}

stop_status_host() {
    [ -n "${HOST_PID:-}" ] && kill "$HOST_PID" 2>/dev/null && wait "$HOST_PID" 2>/dev/null
    HOST_PID=
}

# Asks status-host; its answer, less the "ok ", is in reply, the whole line
# in line. Status 1 when it answered anything else, 2 when it did not answer.
status_host_ask() {
    echo "$*" >&"${HOST[1]}"
    read -r -t 15 line <&"${HOST[0]}" || { line="no answer"; return 2; }
    case $line in
    ok*) reply=${line#ok}; reply=${reply# } ;;
    *) reply=; return 1 ;;
    esac
}

# Kills the caller's background jobs but its private display: what a failed
# check left running.
kill_own_jobs() {
    local pid
    for pid in $(jobs -p); do [ "$pid" = "$XVFB_PID" ] || kill -KILL "$pid" 2>/dev/null; done
}

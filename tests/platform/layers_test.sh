#!/bin/bash
# The layers of the Linux platform stay apart: each folder includes only from
# the folders below it (api, kernel, dbus, gdi, text, user, ui, tray, in that
# order) and host.h, and within a folder no file reaches back to itself through
# the others (foo.h and foo.cpp counting as one); the front ends (x11/,
# wayland/, headless/, and host.cpp's do-nothing one) only their own files, the
# API, host.h and the few headers of the core's rooms listed for them; the
# process's entry (entry/) that and the front ends' open.h; host.h only the
# API; X11 only in x11/ and Wayland only in wayland/ of all the gadget's
# source; app/ and render/ only the one API header, and render/ nothing of app/. Every one of them may include base/base.h, which includes
# only the API header. Arguments: test programs that must link neither X11 nor
# Wayland.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT" || exit 1
LAYERS=(api kernel dbus gdi text user ui tray)
# What of the core's rooms a front end may use beside host.h: what every front
# end does alike (pacing pictures, the session-end signals, icons' pixels, the
# UI scale), and the popups as shown, for one that reports them.
FRONT_END_HEADERS=(user/presentation.h user/session_end.h ui/icon_pixels.h ui/ui_scale.h
    ui/popup_view.h user/modal_loop.h)
failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

rank() {
    local i
    for i in "${!LAYERS[@]}"; do
        [ "${LAYERS[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

# Quoted includes of a file, one per line.
includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

front_end_header() {
    local header
    for header in "${FRONT_END_HEADERS[@]}"; do
        [ "$1" = "platform/linux/$header" ] && return 0
    done
    return 1
}

allowed_in_platform() {
    local folder=$1 target=$2
    case $target in
    platform/linux/host.h | platform/extras.h | base/base.h) return 0 ;;
    platform/linux/*/*) ;;
    *) return 1 ;;
    esac
    local to=${target#platform/linux/}
    to=${to%%/*}
    case $folder in
    x11 | wayland | headless) [ "$to" = "$folder" ] || [ "$to" = api ] || front_end_header "$target" ;;
    entry)
        [ "$to" = entry ] || [ "$to" = api ] || front_end_header "$target" ||
            [ "$target" = platform/linux/x11/open.h ] || [ "$target" = platform/linux/wayland/open.h ]
        ;;
    top) [ "$to" = api ] || front_end_header "$target" ;;
    page) [ "$to" = api ] ;;
    *)
        local mine theirs
        mine=$(rank "$folder")
        theirs=$(rank "$to")
        [ "$theirs" -ge 0 ] && [ "$theirs" -le "$mine" ]
        ;;
    esac
}

for file in $(git ls-files 'platform/linux/*.h' 'platform/linux/*.cpp'); do
    rest=${file#platform/linux/}
    folder=${rest%%/*}
    [ "$folder" = "$rest" ] && folder=top
    # The page between core and front ends stands on the API alone.
    [ "$rest" = host.h ] && folder=page
    while read -r target; do
        [ -z "$target" ] && continue
        allowed_in_platform "$folder" "$target" || fail "$file includes $target"
    done < <(includes "$file")
done

# Within a folder, one file's includes of the folder's other files, foo.h and
# foo.cpp as one node "foo", go one way: tsort finds any loop among them. An
# include is how one file calls another, so this keeps calls one way too.
folder_edges() {
    local folder=$1 file target
    for file in $(git ls-files "platform/linux/$folder/*.h" "platform/linux/$folder/*.cpp"); do
        while read -r target; do
            [ "${target%/*}" = "platform/linux/$folder" ] || continue
            target=${target##*/}
            echo "$(basename "${file%.*}") ${target%.*}"
        done < <(includes "$file")
    done
}

for folder in $(git ls-files 'platform/linux/*/*' | cut -d/ -f3 | sort -u); do
    loop=$(folder_edges "$folder" | tsort 2>&1 >/dev/null | sed -n 's/^tsort: \([^:]*\)$/\1/p' | awk '!seen[$0]++')
    [ -n "$loop" ] && fail "platform/linux/$folder has an include cycle: $(echo $loop)"
done

# Every core file includes host.h: it brings no library beyond what its own
# declarations take (no containers, say).
while read -r library; do
    case $library in
    cstddef | cstdint | poll.h) ;;
    *) fail "platform/linux/host.h includes <$library>" ;;
    esac
done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' platform/linux/host.h)

# The programs that measure a display (bench/, tools/) are no part of it.
for file in $(git ls-files 'platform/*' 'app/*' 'render/*' 'base/*' | grep -E '\.(h|cpp)$' |
    grep -v '^platform/linux/x11/'); do
    grep -q '#[[:space:]]*include[[:space:]]*<X11/' "$file" && fail "$file includes an X11 header"
done
for file in $(git ls-files 'platform/*' 'app/*' 'render/*' 'base/*' | grep -E '\.(h|cpp)$' |
    grep -v '^platform/linux/wayland/'); do
    grep -qE '#[[:space:]]*include[[:space:]]*<(wayland-|[a-z-]*-client-protocol\.h)' "$file" &&
        fail "$file includes a Wayland header"
done

for file in $(git ls-files 'app/*' 'render/*' | grep -E '\.(h|cpp)$'); do
    while read -r target; do
        case $target in
        platform/winapi.h | base/base.h | render/*) ;;
        app/*) [ "${file%%/*}" = app ] || fail "$file includes $target" ;;
        *) fail "$file includes $target" ;;
        esac
    done < <(includes "$file")
done

for file in $(git ls-files 'base/*' | grep -E '\.(h|cpp)$'); do
    while read -r target; do
        [ "$target" = platform/winapi.h ] || fail "$file includes $target"
    done < <(includes "$file")
done

# A FILETIME's two halves are put together and apart in base/base.h alone.
for file in $(git ls-files 'platform/*' 'app/*' 'render/*' 'tools/*' 'bench/*' |
    grep -E '\.(h|cpp)$'); do
    grep -qE 'dw(High|Low)DateTime' "$file" && [ "$file" != platform/linux/api/win32_types.h ] &&
        fail "$file packs a FILETIME's ticks itself: TicksOf and FileTimeOf are in base/base.h"
done

for program in "$@"; do
    readelf -d "$program" | grep -q 'NEEDED.*libX11' && fail "$program links X11"
    readelf -d "$program" | grep -q 'NEEDED.*libwayland' && fail "$program links Wayland"
done

[ "$failures" -eq 0 ] && echo "layers apart: every include and link as it should be"
[ "$failures" -eq 0 ]

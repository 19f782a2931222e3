# shellcheck shell=bash
# Finds the cross compiler and wine, and sets up a quiet wine for console
# programs. Sourced by the other scripts in this folder.

# shellcheck disable=SC2034 # used by the scripts that source this file
mingwCompiler=x86_64-w64-mingw32-g++-posix

# wine64 on PATH (as some distributions install it), the wine launcher, or
# the place where Debian's wine64 package puts it without the launcher.
findWine() {
    local candidate
    for candidate in "$(command -v wine64 || true)" "$(command -v wine || true)" \
        /usr/lib/wine/wine64 /usr/lib64/wine/wine64; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            wineProgram=$candidate
            break
        fi
    done
    [ -n "${wineProgram:-}" ] || return 1
    # The wine server that belongs to that wine (wineserver64 for Debian's).
    for candidate in "$(dirname "$wineProgram")/wineserver64" \
        "$(dirname "$wineProgram")/wineserver" "$(command -v wineserver || true)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            wineServer=$candidate
            return 0
        fi
    done
    return 1
}

# Console programs only: no display, no debug chatter, no offer to install
# wine's .NET and HTML engines into a new prefix.
useWinePrefix() {
    findWine || { echo "wine not found (Debian package wine64)" >&2; return 1; }
    mkdir -p "$1" || return 1
    WINEPREFIX=$(cd "$1" && pwd)
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export WINESERVER=$wineServer
    unset DISPLAY WAYLAND_DISPLAY
}

# A new prefix takes wine some seconds to create; done once, under a lock so
# that two programs started together do not both create it.
bootWinePrefix() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            echo "Creating the wine prefix $WINEPREFIX" >&2
            "$wineProgram" wineboot -i >/dev/null 2>&1
            "$wineServer" -w
        fi
    ) 9>"$WINEPREFIX.lock"
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine could not create $WINEPREFIX" >&2; return 1; }
}

# One wine server for the whole step, started here with its output detached:
# a server that a program starts itself keeps that program's output pipe open
# for the seconds it lingers after it, and ctest waits for that pipe. The
# server also owns every socket of the programs it serves, in the network
# namespace that it was started in, so each step starts its own and ends it.
startWineServer() {
    stopWineServer
    "$wineServer" -p30 </dev/null >/dev/null 2>&1
    trap stopWineServer EXIT
    # Wine's own service processes start with the first program and stay;
    # started here, they hold no test's output open.
    "$wineProgram" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

# startWineOnDisplay PREFIX: wine for a program with a window, on the X
# display this shell has: the prefix in use (made once), its wine server
# started. The server's first programs start wine's desktop on the display
# they find: without one, no window of a later program can be created.
startWineOnDisplay() {
    local display=${DISPLAY:-}
    useWinePrefix "$1" || return 1
    bootWinePrefix || return 1
    export DISPLAY=$display
    startWineServer
}

# Ends this prefix's wine server and every program still attached to it.
stopWineServer() {
    "$wineServer" -k 2>/dev/null || true
    "$wineServer" -w 2>/dev/null || true
}

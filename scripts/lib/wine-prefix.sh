#!/usr/bin/env bash
# A Wine prefix for the Windows programs' tests, kept in a build tree (never in $HOME), and the
# programs run in it. Sourced, it defines the functions; run, it does what its first word says:
#   wine-prefix.sh make PREFIX [DPI]            makes PREFIX (wineboot -i) unless it is made, and
#                                               sets its fonts and DPI (96, 144 or 192; 96 when
#                                               not given); prints how long it took
#   wine-prefix.sh run PREFIX PROGRAM [ARG...]  runs PROGRAM under wine64 in PREFIX, making it first
#                                               when it is missing (CMake's emulator for x86_64)
# What it sets: no Wine debug output; Wine's .NET and HTML engines (mono, gecko) off, so that no
# dialog asks to install them, and no menu entries or file associations written into $HOME
# (winemenubuilder); the user's folders in the prefix plain folders, not links into $HOME; the
# Chinese faces the window asks for substituted by installed ones (宋体/SimSun by AR PL UMing CN,
# from fonts-arphic-uming; 黑体/SimHei by WenQuanYi Zen Hei, from fonts-wqy-zenhei); the DPI as
# HKCU\Control Panel\Desktop\LogPixels. Neither making nor running needs an X display; a GUI
# program run in the prefix needs one (DISPLAY, e.g. under xvfb-run -a).

# Wine's environment for both: exported, so that the wineserver and every Wine process see it.
wine_environment() {
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEARCH=win64
    # Debian 12 keeps wine64 out of PATH (its /usr/bin/wine picks it where wine32 is missing).
    if [ -x /usr/lib/wine/wine64 ]; then
        WINE64=/usr/lib/wine/wine64
    else
        WINE64=$(command -v wine64 || command -v wine)
    fi
    export WINELOADER=$WINE64
}

# The registry file that substitutes the fonts and sets the DPI: UTF-16 (little-endian, with its
# byte-order mark, CRLF lines), as regedit reads the Chinese names only from a Unicode file.
# Usage: wine_prefix_registry DPI > FILE
wine_prefix_registry() {
    local substitutes='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    printf '\xff\xfe'
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
        "[$substitutes]" \
        '"宋体"="AR PL UMing CN"' '"SimSun"="AR PL UMing CN"' \
        '"黑体"="WenQuanYi Zen Hei"' '"SimHei"="WenQuanYi Zen Hei"' '' \
        '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
        "\"LogPixels\"=dword:$(printf '%08x' "$1")" '' |
        iconv -f UTF-8 -t UTF-16LE
}

# Makes the prefix unless it is made (its stamp names what it was made with), under a lock, so
# that tests started together make it once.
# Usage: wine_prefix_make PREFIX [DPI]
wine_prefix_make() {
    local prefix=$1 dpi=${2:-96}
    case $dpi in
        96 | 144 | 192) ;;
        *) echo "wine-prefix.sh: DPI $dpi: use 96, 144 or 192" >&2; return 2 ;;
    esac
    mkdir -p "$(dirname "$prefix")"
    prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
    wine_environment "$prefix"
    local stamp=$prefix/.feecalc-prefix
    local want
    want="wine $("$WINE64" --version) dpi $dpi"
    exec {lock}>"$prefix.lock"
    flock "$lock"
    if [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then
        exec {lock}>&-
        return 0
    fi
    local start=$SECONDS
    # A prefix made by another Wine or left half-made is made again; nothing else is removed.
    if [ -e "$prefix" ]; then
        [ -f "$prefix/system.reg" ] || [ -z "$(ls -A "$prefix")" ] ||
            { echo "wine-prefix.sh: $prefix exists and is no Wine prefix" >&2; return 1; }
        if [ "$(sed 's/ dpi .*//' "$stamp" 2>/dev/null)" != "${want% dpi *}" ]; then
            wineserver -k 2>/dev/null || true
            rm -rf "$prefix"
        fi
    fi
    if [ ! -f "$stamp" ]; then
        # wineboot tells of the missing 32-bit Wine on stderr, whatever WINEDEBUG says.
        if ! "$WINE64" wineboot -i >"$prefix.log" 2>&1 || ! wineserver -w; then
            cat "$prefix.log" >&2
            echo "wine-prefix.sh: wineboot failed" >&2
            return 1
        fi
        # The user's folders (Desktop, Documents ...) are links into $HOME: made plain folders.
        local link
        for link in "$prefix"/drive_c/users/*/*; do
            [ -L "$link" ] && rm "$link" && mkdir "$link"
        done
    fi
    local registry=$prefix/feecalc-prefix.reg
    wine_prefix_registry "$dpi" >"$registry"
    "$WINE64" regedit /S "Z:${registry//\//\\}"
    wineserver -w
    echo "$want" >"$stamp"
    exec {lock}>&-
    echo "Wine prefix $prefix (DPI $dpi) made in $((SECONDS - start)) s"
}

# Runs a program under wine64 in the prefix, making the prefix first when it is missing.
# Usage: wine_prefix_run PREFIX PROGRAM [ARG...]
wine_prefix_run() {
    local prefix=$1
    shift
    [ -f "$prefix/.feecalc-prefix" ] || wine_prefix_make "$prefix" >&2
    prefix=$(cd "$prefix" && pwd)
    wine_environment "$prefix"
    exec "$WINE64" "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case ${1:-} in
        make) [ $# -ge 2 ] && [ $# -le 3 ] && { shift; wine_prefix_make "$@"; exit; } ;;
        run) [ $# -ge 3 ] && { shift; wine_prefix_run "$@"; } ;;
    esac
    echo "usage: $0 make PREFIX [96|144|192]  |  $0 run PREFIX PROGRAM [ARG...]" >&2
    exit 2
fi

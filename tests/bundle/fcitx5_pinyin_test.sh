#!/usr/bin/env bash
# Chinese input through the bundle's own fcitx 5 plug-in: on a virtual X server, in a D-Bus session
# of its own, fcitx 5 runs with Pinyin, and the program starts with QT_IM_MODULE=fcitx5 (fcitx 4's
# plug-in also answers to "fcitx"). The first box, which has the focus at start, is a number box: it
# keeps the digits a clerk types through Pinyin and leaves out the Chinese Pinyin commits. Typed
# into it, "32", then "nihao" with 1 choosing Pinyin's first word (你好), then "0000" leave 320000,
# read back through the clipboard as a clerk copies it; had the keys missed fcitx 5, the 1 would
# be a digit of the box (3210000). Needs Xvfb, xdotool, xclip, dbus-run-session, fcitx5 and
# fcitx5-chinese-addons.
# Usage: tests/bundle/fcitx5_pinyin_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: tests/bundle/fcitx5_pinyin_test.sh PROGRAM}

scratch=$(mktemp -d)
xvfb=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/runtime"
mkdir -p "$scratch/config/fcitx5"
# One group: the keyboard, then Pinyin, which the input context is switched to.
cat >"$scratch/config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
EOF

# Waits up to 30 s for COMMAND to succeed, trying again each tenth of a second.
wait_for() {
    local deadline=$((SECONDS + 30))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
export -f wait_for

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
wait_for test -s "$scratch/display" || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
display=$(cat "$scratch/display")

# The session runs the steps below in a shell of its own, which expands them.
# shellcheck disable=SC2016
env -u QT_IM_MODULE -u XMODIFIERS HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    DISPLAY=":$display" LANG=C.UTF-8 program="$program" dbus-run-session -- bash -c '
    set -euo pipefail
    cd "$HOME"
    fcitx5 --disable=all --enable=pinyin,xcb,dbus,dbusfrontend,keyboard,punctuation >fcitx5.log 2>&1 &
    fcitx=$!
    calculator=""
    trap "kill \$fcitx \$calculator 2>/dev/null; wait" EXIT
    # fcitx 5 has started once it owns its name on the bus.
    started() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q "boolean true"
    }
    export -f started
    wait_for started || { cat fcitx5.log >&2; echo "fcitx5 did not start" >&2; exit 1; }
    QT_IM_MODULE=fcitx5 "$program" &
    calculator=$!
    wait_for xdotool search --onlyvisible --name "二手房" || { echo "no window" >&2; exit 1; }
    # The focused box asks fcitx 5 for an input context; Pinyin is switched on in it.
    # (fcitx5-remote: 2 is an active input method, one other than the keyboard.)
    switched() { fcitx5-remote -s pinyin && [ "$(fcitx5-remote)" = 2 ]; }
    export -f switched
    wait_for switched || { echo "fcitx5 did not switch the box to Pinyin" >&2; exit 1; }
    xdotool type --delay 50 32nihao10000
    copied() {
        xdotool key ctrl+a ctrl+c
        [ "$(xclip -o -selection clipboard 2>/dev/null)" = 320000 ]
    }
    export -f copied
    if ! wait_for copied; then
        echo "the box holds \"$(xclip -o -selection clipboard 2>/dev/null || true)\", not 320000" >&2
        exit 1
    fi
    echo "fcitx5 Pinyin: 32, nihao chosen with 1 (你好, left out of the number box) and 0000 leave 320000"
'

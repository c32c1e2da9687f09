#!/usr/bin/env bash
# The x86_64 installer under Wine, the way a clerk meets it, in a new Wine prefix of its own on a
# virtual X display of its own (Xvfb) with a window manager (openbox, without which keys reach no
# Wine window):
#   1. a silent install (setup.exe /S) adds exactly the program's folder (and the folders above it
#      that were missing), its three files and the Start-menu shortcut; feecalc.exe is this build's
#      program, stripped, and LICENSE.txt the licence;
#   2. the same install again, as an update over it, changes nothing more; the shortcut points at
#      the installed program, and the uninstall entry Apps & features reads holds the right name,
#      version and commands;
#   3. the program the shortcut names shows its window; while it runs, the uninstaller (run in
#      place, so that its exit code tells) gives up with exit code 2 and removes nothing; the
#      program closes on Escape and ends with exit code 0;
#   4. the entry's QuietUninstallString, run as Apps & features runs it, and waited for (the NSIS
#      uninstaller copies itself to %TEMP% and runs that copy), removes the entry;
#   5. the prefix's files and registry are as before the install, but for what Wine itself rewrites
#      (kWineOwnKeys below) and the uninstaller's copy that NSIS leaves in %TEMP% for Windows to
#      delete at the next restart.
# Usage: installer_test.sh SOURCE_DIR WORK_DIR INSTALLER PROGRAM PROBE VERSION RELEASE_DATE STRIP
#   PROGRAM is the build's feecalc.exe, PROBE installer_probe.exe, STRIP the cross strip; the
#   program is stripped with the release's date as scripts/build-windows strips it.
set -euo pipefail
if [ $# -ne 8 ]; then
    echo "usage: $0 SOURCE_DIR WORK_DIR INSTALLER PROGRAM PROBE VERSION RELEASE_DATE STRIP" >&2
    exit 2
fi
source_dir=$1 work=$2 installer=$3 program=$4 probe=$5 version=$6 release_date=$7 strip=$8
# The virtual X server's screen and arguments, those of every test.
source "$source_dir/tests/environment.sh"
readonly kProductName=二手房过户税费计算器
readonly kInstalledFiles=(feecalc.exe LICENSE.txt Uninstall.exe)
# Registry keys Wine rewrites on its own whenever a prefix starts on an X display (file|key
# pattern, extended regex): the display adapter's and the monitor's device entries, whose driver
# date is the time of the start, and the font cache.
readonly kWineOwnKeys=(
    'system\.reg\|\[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\\{4D36E968-E325-11CE-BFC1-08002BE10318\}'
    'system\.reg\|\[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\\{4D36E96E-E325-11CE-BFC1-08002BE10318\}'
    'user\.reg\|\[Software\\\\Wine\\\\Fonts\]'
)
readonly kWaitSeconds=60

# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../../checks.sh"
die() {
    echo "FAIL: $*" >&2
    exit 1
}
step() {
    echo "== $* ($SECONDS s)"
}

[ -f "$installer" ] || die "no installer at $installer: scripts/build-windows x86_64 makes it"
[ -f "$program" ] || die "no program at $program: build the target feecalc"
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || die "$tool is missing (apt-get install xvfb openbox xdotool x11-utils)"
done

# Waits until a command succeeds, polling the state it reads; fails after kWaitSeconds.
# Usage: wait_until WHAT COMMAND [ARG...]
wait_until() {
    local what=$1 deadline=$((SECONDS + kWaitSeconds))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || { fail "waited $kWaitSeconds s for $what"; return 1; }
        sleep 0.1
    done
}

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
xvfb_pid="" openbox_pid="" program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -f "$prefix/system.reg" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    return 0
}
trap cleanup EXIT

# The display: the first free one from 160 up; Xvfb writes its number to -displayfd once it
# accepts clients, or exits when the number is taken.
mkfifo "$work/displayfd"
for display in $(seq 160 199); do
    [ -e "/tmp/.X$display-lock" ] && continue
    # shellcheck disable=SC2086  # the arguments, one a word
    Xvfb ":$display" -screen 0 "$FEECALC_XVFB_SCREEN" $FEECALC_XVFB_ARGUMENTS -displayfd 3 3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    ready=$(cat "$work/displayfd")
    [ "$ready" = "$display" ] && break
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || die "no free X display from :160 to :199"
export DISPLAY=:$display
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "openbox on $DISPLAY" window_manager_runs || exit 1

step "a new Wine prefix"
"$source_dir/scripts/lib/wine-prefix.sh" make "$prefix"
source "$source_dir/scripts/lib/wine-prefix.sh"
wine_environment "$prefix"
# Also the first start on the display, so that Wine records the display's devices before the
# snapshot: what the probe reads are the folders Windows gives this user.
folders=$("$WINE64" "$probe" folders)
wineserver -w
folder() { printf '%s\n' "$folders" | sed -n "s/^$1=//p" | tr -d '\r'; }
local_app_data=$(folder LocalAppData)
start_menu_programs=$(folder Programs)
{ [ -n "$local_app_data" ] && [ -n "$start_menu_programs" ]; } || die "the probe named no folders: $folders"
# A path in the prefix's drive C:, as Wine maps it.
unix_path() {
    local path=${1//\\//}
    [[ $path == [Cc]:/* ]] || die "$1 is not on drive C:"
    printf '%s\n' "$prefix/drive_c/${path#?:/}"
}
install_dir=${local_app_data}'\Programs\feecalc'
shortcut="$start_menu_programs\\$kProductName.lnk"

# The prefix's state: every file and folder (the device links aside), and every registry key and
# value, one a line as "FILE|[KEY]|VALUE", without the times Wine writes beside the keys.
snapshot() {
    (cd "$prefix" && find . -path ./dosdevices -prune -o -printf '%y %P\n' | LC_ALL=C sort) >"$1.files"
    local file
    for file in system.reg user.reg userdef.reg; do
        awk -v file="$file" '
            /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print file "|" key; next }
            /^#/ || /^$/ || /^WINE REGISTRY/ || /^;;/ { next }
            {
                line = $0
                while (line ~ /\\$/ && (getline more) > 0) {
                    sub(/\\$/, "", line); sub(/^ +/, "", more); line = line more
                }
                print file "|" key "|" line
            }' "$prefix/$file"
    done | LC_ALL=C sort >"$1.registry"
}
# What changed from one snapshot to another, as diff's "<" and ">" lines, Wine's own keys left out.
changes() {
    local wine_own
    wine_own=$(IFS='|'; printf '%s' "${kWineOwnKeys[*]}")
    diff "$1.files" "$2.files" | grep '^[<>]' || true
    diff "$1.registry" "$2.registry" | grep '^[<>]' | grep -Ev "^[<>] ($wine_own)" || true
}

snapshot "$work/before"
echo "ignored as Wine's own: ${kWineOwnKeys[*]}"

step "silent install"
"$WINE64" "$installer" /S || fail "the installer ended with exit code $?"
wineserver -w
snapshot "$work/installed"

# Step 1: what the install added, and nothing else.
dir_unix=$(unix_path "$install_dir")
expected=()
folder=$dir_unix
while ! grep -qxF "d ${folder#"$prefix/"}" "$work/before.files"; do
    expected+=("> d ${folder#"$prefix/"}")
    folder=$(dirname "$folder")
    [ "$folder" != "$prefix" ] || die "$install_dir is not under the prefix's drive C:"
done
for file in "${kInstalledFiles[@]}"; do
    expected+=("> f ${dir_unix#"$prefix/"}/$file")
done
shortcut_unix=$(unix_path "$shortcut")
expected+=("> f ${shortcut_unix#"$prefix/"}")
added=$(diff "$work/before.files" "$work/installed.files" | grep '^[<>]' | LC_ALL=C sort || true)
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$added" = "$want" ] || fail "the install changed these files:
$added
where it should have added only:
$want"

SOURCE_DATE_EPOCH=$(date -u -d "$release_date" +%s) "$strip" -o "$work/feecalc-stripped.exe" "$program"
cmp -s "$work/feecalc-stripped.exe" "$dir_unix/feecalc.exe" ||
    fail "the installed feecalc.exe is not this build's $program (stripped): scripts/build-windows x86_64 makes the installer again"
cmp -s <(tr -d '\r' <"$source_dir/LICENSE") <(tr -d '\r' <"$dir_unix/LICENSE.txt") ||
    fail "the installed LICENSE.txt is not the licence"

# Step 2: an update over the install, then the shortcut and the uninstall entry, as Windows reads
# them.
step "silent install over it"
"$WINE64" "$installer" /S || fail "the installer, run again, ended with exit code $?"
wineserver -w
snapshot "$work/reinstalled"
again=$(changes "$work/installed" "$work/reinstalled")
[ -z "$again" ] || fail "installed again, it changed the prefix:
$again"
target=$("$WINE64" "$probe" shortcut "$shortcut" | tr -d '\r') || fail "the shortcut could not be read"
[ "$target" = "Target=$install_dir\\feecalc.exe" ] ||
    fail "the shortcut points elsewhere: $target, not $install_dir\\feecalc.exe"
entry=$("$WINE64" "$probe" uninstall-entry feecalc | tr -d '\r') || fail "no uninstall entry (exit code $?)"
value() { printf '%s\n' "$entry" | sed -n "s/^$1=//p"; }
uninstaller="$install_dir\\Uninstall.exe"
files_kb=$(du -k --apparent-size -c "${kInstalledFiles[@]/#/$dir_unix/}" | tail -1 | cut -f1)
while read -r name want; do
    got=$(value "$name")
    [ "$got" = "$want" ] || fail "uninstall entry: $name is '$got', not '$want'"
done <<EOF
DisplayName $kProductName
DisplayVersion $version
DisplayIcon $install_dir\\feecalc.exe,0
InstallLocation $install_dir
UninstallString "$uninstaller"
QuietUninstallString "$uninstaller" /S
NoModify 1
NoRepair 1
EOF
[ -n "$(value Publisher)" ] || fail "uninstall entry: no Publisher"
estimated=$(value EstimatedSize)
{ [[ $estimated =~ ^[0-9]+$ ]] && [ $((estimated - files_kb)) -le 3 ] && [ $((files_kb - estimated)) -le 3 ]; } ||
    fail "uninstall entry: EstimatedSize is '$estimated' KB, the files take $files_kb KB"

# Step 3: the program the shortcut names, started, shown, closed by Escape.
step "the installed program"
"$WINE64" "${target#Target=}" &
program_pid=$!
program_window() {
    kill -0 "$program_pid" 2>/dev/null || return 0
    window=$(xdotool search --onlyvisible --name "^$kProductName" 2>/dev/null | head -1)
    [ -n "$window" ]
}
window=""
wait_until "the program's window" program_window
if [ -n "$window" ]; then
    title=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    [[ $title == "$kProductName"* ]] || fail "the window's _NET_WM_NAME is '$title'"
    echo "the program's window $window: $title"
    xdotool mousemove --window "$window" 20 20 click 1
    # The uninstaller in place (_?= keeps it from running a copy of itself, so it is waited for).
    code=0
    "$WINE64" "$uninstaller" /S "_?=$install_dir" || code=$?
    [ "$code" -eq 2 ] || fail "uninstalling while the program runs ended with exit code $code, not 2"
    for file in "${kInstalledFiles[@]}"; do
        [ -f "$dir_unix/$file" ] || fail "uninstalling while the program runs removed $file"
    done
    [ -f "$shortcut_unix" ] || fail "uninstalling while the program runs removed the shortcut"
    "$WINE64" "$probe" uninstall-entry feecalc >/dev/null ||
        fail "uninstalling while the program runs removed the uninstall entry"
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
    wait_until "the focus on the program's window after a click" focused && xdotool key Escape
    ended() { ! kill -0 "$program_pid" 2>/dev/null; }
    wait_until "the program to end after Escape" ended
else
    fail "the program ended before it showed its window"
fi
if ! kill -0 "$program_pid" 2>/dev/null; then
    code=0
    wait "$program_pid" || code=$?
    [ "$code" -eq 0 ] || fail "the program ended with exit code $code"
    echo "the program ended with exit code $code"
fi
program_pid=""
wineserver -w

# Step 4: the uninstall Apps & features starts, waited for through the prefix's processes.
step "silent uninstall"
quiet=$(value QuietUninstallString)
uninstaller_copy_sum=$(sha256sum <"$(unix_path "$uninstaller")" | cut -d' ' -f1)
command_path=${quiet#\"}
command_path=${command_path%%\"*}
read -r -a command_args <<<"${quiet#\""$command_path"\"}"
"$WINE64" "$command_path" "${command_args[@]}" || fail "the uninstaller ended with exit code $?"
timeout 120 wineserver -w || fail "the uninstaller's processes did not end"
code=0
"$WINE64" "$probe" uninstall-entry feecalc >/dev/null || code=$?
[ "$code" -eq 3 ] || fail "the uninstall entry is still there (probe exit code $code)"
snapshot "$work/uninstalled"

# Step 5: nothing left. The uninstaller's copy in %TEMP%\~nsuN.tmp, which it asks Windows to
# delete at the next restart, is let through only when it is that copy.
left=$(changes "$work/before" "$work/uninstalled")
copy_folder_pattern='^> d drive_c/users/[^/]+/Temp/~nsu[0-9A-Za-z]*\.tmp$'
copy_pattern='^> f drive_c/users/[^/]+/Temp/~nsu[0-9A-Za-z]*\.tmp/Un[^/]*\.exe$'
pending_pattern='^> system\.reg\|\[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\]\|"PendingFileRenameOperations"='
unexpected=""
while IFS= read -r line; do
    [ -n "$line" ] || continue
    if [[ $line =~ $copy_pattern ]]; then
        [ "$(sha256sum <"$prefix/${line#> f }" | cut -d' ' -f1)" = "$uninstaller_copy_sum" ] &&
            { echo "let through (NSIS's copy of the uninstaller): ${line#> f }"; continue; }
    elif [[ $line =~ $copy_folder_pattern ]]; then
        echo "let through (NSIS's folder for that copy): ${line#> d }"
        continue
    elif [[ $line =~ $pending_pattern ]] && ! printf '%s' "$line" | sed 's/\\\\??\\\\C:\\\\users\\\\[^\\]*\\\\Temp\\\\~nsu[0-9A-Za-z]*\.tmp\(\\\\Un[^\\]*\.exe\)\?//g' | grep -q '\\\\??'; then
        echo "let through (the restart's deletion of that copy): $line"
        continue
    fi
    unexpected+=$line$'\n'
done <<<"$left"
[ -z "$unexpected" ] || fail "after the uninstall, the prefix differs from before the install:
$unexpected"

step "done"
checks_passed || { echo "$failures failed" >&2; exit 1; }
echo "installer test passed: install, shortcut, entry, program, uninstall, nothing left"

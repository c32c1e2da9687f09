#!/usr/bin/env bash
# Installs the calculator into a temporary root the way a package does (DESTDIR, prefix /usr) and
# checks what lands there: the program, which runs; the desktop entry, which the desktop's own
# checker accepts and whose program and icon can be found; the icon in every hicolor size; the
# metainfo and the manual pages; and nothing else.
# Usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../checks.sh"

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null
usr=$root/usr
# The sizes tools/make_icon.py draws, from the files it wrote.
mapfile -t sizes < <(cd "$(dirname "$0")/../../resources/icons" && printf '%s\n' feecalc-*.png |
    sed 's/feecalc-\(.*\)\.png/\1/' | sort -n)

# Step 1: exactly the files a desktop needs, no test or benchmark program among them.
expected=(bin/feecalc share/applications/feecalc.desktop share/icons/hicolor/scalable/apps/feecalc.svg
    share/metainfo/cn.feecalc.feecalc.metainfo.xml share/man/man1/feecalc.1 share/man/zh_CN/man1/feecalc.1)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/feecalc.png")
done
installed=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$installed") || true)"
[ "$(find "$root" -mindepth 1 -maxdepth 1)" = "$usr" ] || fail "files outside the prefix: $(ls "$root")"

# Step 2: the installed program starts and, with no display, says so and ends with 255.
if [ -x "$usr/bin/feecalc" ]; then
    code=0
    message=$(env -i PATH=/usr/bin:/bin HOME="$root" "$usr/bin/feecalc" 2>&1) || code=$?
    [ "$code" -eq 255 ] || fail "feecalc without a display ended with $code"
    [ "$message" = "cannot open a display: DISPLAY is not set" ] || fail "feecalc without a display said: $message"
else
    fail "bin/feecalc is not an executable"
fi

# Step 3: the desktop entry.
entry=$usr/share/applications/feecalc.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
value() { sed -n "s/^$1=//p" "$entry"; }
check() {
    local got
    got=$(value "$1")
    [ "$got" = "$2" ] || fail "$1 is \"$got\", not \"$2\""
}
check Type Application
check 'Name\[zh_CN\]' 二手房过户税费计算器
check Name 二手房过户税费计算器
check Exec feecalc
check Icon feecalc
categories=";$(value Categories)"
[[ "$categories" == *";Office;"* && "$categories" == *";Finance;"* ]] ||
    fail "Categories is \"$(value Categories)\", without Office and Finance"
generic=$(value GenericName)
[[ -n "$generic" && "$generic" =~ ^[[:alnum:][:space:]-]+$ ]] || fail "GenericName \"$generic\" is not a plain English name"
[ -x "$usr/bin/$(value Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"

# Step 4: the icon the entry names, a PNG of its own size in each hicolor folder, and the SVG.
for size in "${sizes[@]}"; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$(value Icon).png
    [ -f "$png" ] || { fail "no $size px icon"; continue; }
    # The PNG signature, then the width and height of the IHDR chunk, big-endian.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    { [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ]; } ||
        fail "$png is $((16#${header:32:8})) x $((16#${header:40:8})), not $size x $size"
done
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/feecalc.svg" || fail "the scalable icon is not an SVG"

checks_passed || exit 1
echo "install into a temporary root: all checks passed"

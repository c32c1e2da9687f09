#!/usr/bin/env bash
# Checks the Debian package that scripts/build-package made for ARCH in DIR: its fields; Depends
# names the package of every library the program links and of every Qt plug-in it must load
# (FILES DEPENDED ON), and Recommends those of the plug-ins it can do without (FILES RECOMMENDED);
# the files it holds, each desktop file pointing at what is there; the program stripped, with its
# debugging sections in the -dbgsym package.
# Usage: package_test.sh DIR ARCH ["FILES DEPENDED ON" ["FILES RECOMMENDED"]]
set -euo pipefail
export LC_ALL=C.UTF-8
dir=$1
arch=$2
depended_files=${3:-}
recommended_files=${4:-}
# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../checks.sh"
# The package names of a relation field, one a line, versions, architectures and alternatives dropped.
names() { tr ',|' '\n' <<<"$1" | sed 's/(.*)//; s/:[a-z0-9]*//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u; }

debs=("$dir"/feecalc_*_"$arch".deb)
{ [ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ]; } || { echo "FAIL: no single feecalc_*_$arch.deb in $dir" >&2; exit 1; }
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
usr=$contents/usr

# Step 1: the plain fields; the description's lines fit a terminal.
[ "$(field Package)" = feecalc ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[[ "$(field Installed-Size)" =~ ^[1-9][0-9]*$ ]] || fail "Installed-Size is \"$(field Installed-Size)\""
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
long=$(field Description | while IFS= read -r line; do [ ${#line} -le 80 ] || echo "$line"; done)
[ -z "$long" ] || fail "description lines over 80 characters: $long"
# The newest release the metainfo lists is the package's version.
metainfo=$usr/share/metainfo/cn.feecalc.feecalc.metainfo.xml
release=$(grep -o '<release version="[^"]*"' "$metainfo" 2>/dev/null | head -n 1 | cut -d'"' -f2 || true)
[ "$release" = "$(field Version)" ] || fail "the metainfo's newest release is \"$release\", the package is $(field Version)"

# Step 2: Depends holds the owner of each library the program links and of each plug-in named.
depends=$(names "$(field Depends)")
recommends=$(names "$(field Recommends)")
program=$usr/bin/feecalc
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
# Returns the package that holds a file, "" for none.
owner() { local found; found=$(dpkg -S "$1" 2>/dev/null || true); found=${found%%:*}; echo "${found%%,*}"; }
check_owner() {  # FILE FIELD_NAME PACKAGE_NAMES
    local package
    package=$(owner "$1")
    if [ -z "$package" ]; then
        fail "no installed Debian package holds $1"
    elif ! grep -qx "$package" <<<"$3"; then
        fail "$1 comes from $package, which $2 lacks"
    fi
}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "the packaged program links no library"
for library in $needed; do
    # dpkg knows some libraries by their /lib path, others by their /usr/lib path.
    file=/lib/$multiarch/$library
    [ -n "$(owner "$file")" ] || file=/usr/lib/$multiarch/$library
    check_owner "$file" Depends "$depends"
done
for file in $depended_files; do
    check_owner "$file" Depends "$depends"
done
for file in $recommended_files; do
    check_owner "$file" Recommends "$recommends"
done

# Step 3: the files, and what the desktop entry and the metainfo point at is among them. The icon
# sizes are those tools/make_icon.py draws, from the files it wrote.
mapfile -t icon_sizes < <(cd "$(dirname "$0")/../../resources/icons" && printf '%s\n' feecalc-*.png |
    sed 's/feecalc-\(.*\)\.png/\1/')
icons=()
for size in "${icon_sizes[@]}"; do
    icons+=("usr/share/icons/hicolor/${size}x${size}/apps/feecalc.png")
done
listed=$(cd "$contents" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' usr/bin/feecalc usr/share/applications/feecalc.desktop \
    usr/share/metainfo/cn.feecalc.feecalc.metainfo.xml \
    usr/share/man/man1/feecalc.1.gz usr/share/man/zh_CN/man1/feecalc.1.gz \
    usr/share/doc/feecalc/copyright usr/share/doc/feecalc/changelog.gz \
    usr/share/icons/hicolor/scalable/apps/feecalc.svg \
    "${icons[@]}" | sort)
[ "$listed" = "$wanted" ] || fail "the package holds other files:
$(diff <(echo "$wanted") <(echo "$listed") || true)"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$usr/share/applications/$launchable" ] || fail "the metainfo launches \"$launchable\", which the package lacks"
binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
[ -x "$usr/bin/$binary" ] || fail "the metainfo provides the program \"$binary\", which the package lacks"
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/feecalc.desktop")
[ -x "$usr/bin/${exec_line%% *}" ] || fail "the desktop entry runs \"$exec_line\", which the package lacks"

# Step 4: the program is stripped; its debugging sections are in the -dbgsym package, found by
# the program's build id.
! readelf -S "$program" | grep -q '\.debug_' || fail "the packaged program keeps its debugging sections"
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: *//p')
dbgsym=("$dir"/feecalc-dbgsym_*_"$arch".deb)
if [ -z "$build_id" ]; then
    fail "the program has no build id"
elif [ ! -f "${dbgsym[0]}" ]; then
    fail "no feecalc-dbgsym package"
else
    debug_file=./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
    grep -qF " $debug_file" <<<"$(dpkg-deb -c "${dbgsym[0]}")" || fail "the -dbgsym package lacks $debug_file"
fi

checks_passed || exit 1
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(field Installed-Size) KiB"
echo "$(basename "${dbgsym[0]}"): $(stat -c %s "${dbgsym[0]}") bytes"
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"

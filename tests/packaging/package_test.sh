#!/usr/bin/env bash
# Builds the Debian package with CPack and checks its control fields and contents: Depends names
# the package of every library the program links, of every plug-in Qt must load for it (the X11
# platform, IBus's input-method front-end) and the packages the build declares (the two font
# packages); Recommends names the packages of the other input-method front-ends and of the
# Wayland platform; the package holds the stripped program, its desktop entry and its icons.
# Usage: package_test.sh CPACK BUILD_DIR "DECLARED DEPENDS" "DECLARED RECOMMENDS" \
#            "FILES DEPENDED ON" "FILES RECOMMENDED"
set -euo pipefail
cpack=$1
build=$2
declared_depends=$3
declared_recommends=$4
depended_files=$5
recommended_files=$6
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# The package names of a relation field, one a line, versions and alternatives dropped.
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/:any//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

# Step 1: the plain fields.
[ "$(field Package)" = feecalc ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[[ "$(field Installed-Size)" =~ ^[1-9][0-9]*$ ]] || fail "Installed-Size is \"$(field Installed-Size)\""
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"

# Step 2: Depends holds the owner of each library the program links, and what the build declares.
depends=$(names "$(field Depends)")
recommends=$(names "$(field Recommends)")
contents=$out/contents
dpkg-deb -x "$deb" "$contents"
program=$contents/usr/bin/feecalc
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "the packaged program links no library"
# Returns the package that holds a file, "" for none.
owner() { local found; found=$(dpkg -S "$1" 2>/dev/null || dpkg -S "/usr$1" 2>/dev/null || true); echo "${found%%:*}"; }
check_owner() {  # FILE FIELD_NAME PACKAGE_NAMES
    local package
    package=$(owner "$1")
    if [ -z "$package" ]; then
        fail "no installed Debian package holds $1"
    elif ! grep -qx "$package" <<<"$3"; then
        fail "$1 comes from $package, which $2 lacks"
    fi
}
for library in $needed; do
    check_owner "$(ldconfig -p | awk -v name="$library" '$1 == name && $NF ~ /^\// { print $NF; exit }')" Depends "$depends"
done
for file in $depended_files; do
    check_owner "$file" Depends "$depends"
done
for file in $recommended_files; do
    check_owner "$file" Recommends "$recommends"
done
for package in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 $(names "$declared_depends"); do
    grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
for package in $(names "$declared_recommends"); do
    grep -qx "$package" <<<"$recommends" || fail "Recommends lacks $package: $(field Recommends)"
done

# Step 3: the files, with the program stripped of its debugging sections.
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' usr/bin/feecalc usr/share/applications/feecalc.desktop \
    usr/share/icons/hicolor/scalable/apps/feecalc.svg \
    usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/feecalc.png | sort)
[ "$listed" = "$wanted" ] || fail "the package holds other files:
$(diff <(echo "$wanted") <(echo "$listed") || true)"
! readelf -S "$program" | grep -q '\.debug_' || fail "the packaged program keeps its debugging sections"

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(field Installed-Size) KiB"
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"

#!/usr/bin/env bash
# Holds the Debian package that scripts/build-package made for ARCH in DIR to Debian's own
# standards: lintian, pedantic and with info tags shown, finds no error and no warning; the AppStream
# validator passes the metainfo; hardening-check finds the program built as a position-independent
# executable with the stack protector, fortified functions, read-only relocations and immediate
# binding; blhc finds every compile and link in the build log with Debian's hardening flags.
# Usage: standards_test.sh DIR ARCH
set -euo pipefail
dir=$1
arch=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

changes=("$dir"/feecalc_*_"$arch".changes)
debs=("$dir"/feecalc_*_"$arch".deb)
[ -f "${changes[0]}" ] && [ -f "${debs[0]}" ] || { echo "FAIL: no feecalc .changes and .deb for $arch in $dir" >&2; exit 1; }
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "${debs[0]}" "$contents"

echo "== lintian --pedantic -I $(basename "${changes[0]}")"
lintian --pedantic -I --fail-on error,warning "${changes[0]}" || fail "lintian finds errors or warnings"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo is not valid"

echo "== hardening-check usr/bin/feecalc"
report=$(hardening-check "$contents/usr/bin/feecalc" || true)
echo "$report"
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ *$feature: yes" <<<"$report" || fail "hardening-check: $feature is not yes"
done

echo "== blhc --bindnow build.log"
blhc --bindnow "$dir/build.log" || fail "blhc finds compiles or links without the hardening flags"

[ "$failures" -eq 0 ] || exit 1
echo "the $arch package meets Debian's standards"

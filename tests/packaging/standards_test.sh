#!/usr/bin/env bash
# Holds the Debian packages that scripts/build-package made for ARCH in DIR to Debian's own
# standards: lintian, pedantic and with info tags shown, finds no error and no warning in the source
# and the binaries; the AppStream validator passes the metainfo; every line hardening-check prints
# says yes, but for what it cannot see (below), which is checked here by other means; every unit of
# the program was compiled with stack-clash protection and this CPU's control-flow protection;
# blhc finds every compile and link in the build log with Debian's hardening flags.
# Usage: standards_test.sh DIR ARCH
set -euo pipefail
dir=$1
arch=$2
# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../checks.sh"

changes=("$dir"/feecalc_*_"$arch".changes)
debs=("$dir"/feecalc_*_"$arch".deb)
{ [ -f "${changes[0]}" ] && [ -f "${debs[0]}" ]; } || { echo "FAIL: no feecalc .changes and .deb for $arch in $dir" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
contents=$scratch/contents
dpkg-deb -x "${debs[0]}" "$contents"

echo "== lintian --pedantic -I $(basename "${changes[0]}")"
lintian --pedantic -I --fail-on error,warning "${changes[0]}" || fail "lintian finds errors or warnings"

echo "== appstreamcli validate --no-net --pedantic"
appstreamcli validate --no-net --pedantic "$contents"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo is not valid"

# This CPU's control-flow protection: the flag each unit is compiled with, as the compiler records
# it, and the marking the linker gives a program whose every object has it; hardening-check's line
# on it. The other CPU's line is no concern of this package.
case $arch in
    amd64) flag=-fcf-protection recorded='-fcf-protection(=full)?' marking="x86 feature: IBT, SHSTK"
           answer_line="Control flow integrity" other_answer_line="Branch Protection" ;;
    arm64) flag=-mbranch-protection=standard recorded=$flag marking="AArch64 feature: BTI, PAC"
           answer_line="Branch Protection" other_answer_line="Control flow integrity" ;;
    *) echo "FAIL: no control-flow protection known for $arch" >&2; exit 1 ;;
esac
program=$contents/usr/bin/feecalc

echo "== compile units of usr/bin/feecalc, from its debug symbols"
dbgsym=("$dir"/feecalc-dbgsym_*_"$arch".deb)
[ -f "${dbgsym[0]}" ] || { echo "FAIL: no feecalc-dbgsym .deb for $arch in $dir" >&2; exit 1; }
dpkg-deb -x "${dbgsym[0]}" "$scratch/dbgsym"
# readelf's complaint that the debug file's program interpreter has no contents goes.
producers=$(find "$scratch/dbgsym" -name '*.debug' -exec readelf --debug-dump=info --dwarf-depth=1 {} + 2>/dev/null |
    sed -n 's/.*DW_AT_producer *: *\(([^)]*): \)\{0,1\}//p')
echo "$producers" | sort | uniq -c
[ -n "$producers" ] || fail "no compile unit recorded in the debug symbols"
while IFS= read -r producer; do
    grep -q -- ' -fstack-clash-protection\b' <<<"$producer" || fail "compiled without stack-clash protection: $producer"
    grep -Eq -- " $recorded( |\$)" <<<"$producer" || fail "compiled without $flag: $producer"
done < <(sort -u <<<"$producers")

# The linker marks a program only when every object it links is marked, start files included. The
# C library's (crti.o and the like) are not marked on Debian 12 or 13, so there an empty program
# built with the flag is not marked either, and neither can this program be.
probe=$scratch/probe
compiler=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)-g++
echo 'int main() {}' | "$compiler" -x c++ "$flag" - -o "$probe" || fail "$compiler cannot build an empty program"
if readelf -n "$probe" | grep -q "Properties: $marking"; then
    readelf -n "$program" | grep -q "Properties: $marking" || fail "usr/bin/feecalc lacks the marking $marking"
    markable=yes
else
    echo "this toolchain's start files lack the marking $marking: no program it links has it"
    markable=no
fi

echo "== hardening-check usr/bin/feecalc"
report=$(hardening-check "$program" || true)
echo "$report"
# " Name: answer", one a line. hardening-check finds stack-clash protection only as the probe loop
# x86 code gets around a stack allocation of variable size: for a program without one, or for
# another CPU, it answers "unknown" however the program was built; the compile units say instead.
answers=$(sed -n 's/^ \([^:]*\): \(.*\)$/\1|\2/p' <<<"$report")
[ -n "$answers" ] || fail "hardening-check printed no answer"
while IFS='|' read -r name answer; do
    case "$name|$answer" in
        *"|yes"*) ;;
        "Stack clash protection|unknown, no -fstack-clash-protection instructions found") ;;
        "$other_answer_line|"*) ;;
        "$answer_line|no, not found!") [ "$markable" = no ] || fail "hardening-check: $name: $answer" ;;
        *) fail "hardening-check: $name: $answer" ;;
    esac
done <<<"$answers"

echo "== blhc --bindnow build.log"
blhc --bindnow "$dir/build.log" || fail "blhc finds compiles or links without the hardening flags"

checks_passed || exit 1
echo "the $arch package meets Debian's standards"

#!/usr/bin/env bash
# The bundle's .deb on the system this runs on, which it changes (meant for a scratch system such as
# scripts/in-debian's): installs it with apt-get as a user would, checks that the program is where
# the store's layout puts it and on PATH, with no maintainer script of its own, runs COMMAND while
# it is installed (the real-input tests of the program under /opt/apps), then purges it, and fails
# if anything of it is left: /opt/apps, a file naming its ID, or a file that no installed package
# owns and that was not there before.
# Usage: tests/bundle/install_test.sh BUNDLE.deb [COMMAND [ARG...]]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/bundle.sh

deb=$(realpath "${1:?usage: tests/bundle/install_test.sh BUNDLE.deb [COMMAND...]}")
shift
[ "$(id -u)" -eq 0 ] || { echo "installing a package needs root" >&2; exit 1; }
package=$(dpkg-deb -f "$deb" Package)
[ "$package" = "$BUNDLE_ID" ] || { echo "$deb is $package, not $BUNDLE_ID" >&2; exit 1; }

# Every path of the system but the kernel's, the scratch ones and the package tools' own records.
system_paths() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
        -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /src \
        -o -path /root \) -prune -o -print | sort
}
before=$(mktemp)
after=$(mktemp)
trap 'rm -f "$before" "$after"' EXIT
system_paths >"$before"

echo "== apt-get install ./$(basename "$deb")"
apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "$deb" >/dev/null
failed=0
fail() { echo "$*" >&2; failed=1; }
[ -x "$BUNDLE_ROOT/files/bin/feecalc" ] || fail "no program $BUNDLE_ROOT/files/bin/feecalc"
[ "$(realpath "$(command -v feecalc)")" = "$BUNDLE_ROOT/files/bin/feecalc" ] ||
    fail "feecalc on PATH is not the bundle's program"
[ -f "/usr/share/applications/$BUNDLE_ID.desktop" ] || fail "no desktop entry in /usr/share/applications"
[ -f "$BUNDLE_ROOT/info" ] || fail "no info file"
for script in preinst postinst prerm postrm config; do
    [ ! -e "/var/lib/dpkg/info/$BUNDLE_ID.$script" ] || fail "the package has a $script"
done
dpkg-query -W -f='${Depends}\n' "$BUNDLE_ID" | grep -qi qt && fail "the package depends on a Qt package"
outside=$(dpkg -L "$BUNDLE_ID" | grep -v -e "^$BUNDLE_ROOT" -e '^/opt$' -e '^/opt/apps$' -e '^/usr$' -e '^/usr/bin' \
    -e '^/usr/share$' -e '^/usr/share/applications' -e '^/\.$' || true)
[ -z "$outside" ] || fail "files outside $BUNDLE_ROOT beyond the two links: $outside"

if [ $# -gt 0 ]; then
    echo "== while installed: $*"
    "$@" || fail "$* failed with the package installed"
fi

echo "== apt-get purge $BUNDLE_ID"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y -qq "$BUNDLE_ID" >/dev/null
system_paths >"$after"
[ ! -e /opt/apps ] || fail "/opt/apps is left: $(ls -A /opt/apps)"
named=$(grep -F "$BUNDLE_ID" "$after" || true)
[ -z "$named" ] || fail "left, naming the package: $named"
# What appeared meanwhile must belong to a package still installed (the dependencies apt brought).
owned=$(mktemp)
cat /var/lib/dpkg/info/*.list | sort -u >"$owned"
# fontconfig 2.13 writes a .uuid into each font folder it reads as root: the system's library, for
# any program that draws text, not a file of the package.
unowned=$(comm -13 "$before" "$after" | comm -23 - "$owned" | grep -v '^/usr/share/fonts/.*/\.uuid$' || true)
rm -f "$owned"
[ -z "$unowned" ] || fail "left, owned by no package: $unowned"
[ "$failed" -eq 0 ] || exit 1
echo "$BUNDLE_ID installs, works and purges without a trace"

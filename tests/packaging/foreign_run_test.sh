#!/usr/bin/env bash
# Runs the program from the Debian package that scripts/build-package made for a foreign ARCH in DIR
# under qemu-user, with this machine's libraries of that architecture, and drives it with the
# real-input test INPUT_TEST: worked examples entered by xdotool, results read back, Esc, exit 0.
# Usage: foreign_run_test.sh DIR ARCH INPUT_TEST
set -euo pipefail
dir=$1
arch=$2
input_test=$3

debs=("$dir"/feecalc_*_"$arch".deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no feecalc_*_$arch.deb in $dir" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
# qemu-user's own name, which every release has (forky has no -static names).
qemu=/usr/bin/qemu-$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
[ -x "$qemu" ] || { echo "FAIL: no $qemu" >&2; exit 1; }
"$input_test" "$qemu" -L / "$root/usr/bin/feecalc"

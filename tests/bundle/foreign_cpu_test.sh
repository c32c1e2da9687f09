#!/usr/bin/env bash
# A bundle built for another CPU (arm64, mips64el), run under qemu-user on this machine's Debian 11:
# the system libraries its .deb depends on are installed for that CPU beside this one's
# (multiarch, the architecture added as scripts/build-bundle ARCH leaves it), its .tar.gz is
# unpacked into a scratch folder, and this machine's real-input test drives the program through
# qemu (worked examples A and B, a drag, Esc and exit code 0). BUILD is a build tree of the project
# for this CPU that holds x11_input_tests. Changes the system it runs on: meant for a scratch one.
# Usage: tests/bundle/foreign_cpu_test.sh BUILD BUNDLE.deb BUNDLE.tar.gz
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/deps.sh
source scripts/lib/bundle.sh
source tests/environment.sh

if [ $# -ne 3 ]; then
    echo "usage: tests/bundle/foreign_cpu_test.sh BUILD BUNDLE.deb BUNDLE.tar.gz" >&2
    exit 2
fi
input_test=$1/tests/desktop/x11_input_tests
deb=$2 tarball=$3
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$arch" != "$(dpkg --print-architecture)" ] || { echo "$deb is for this machine's CPU" >&2; exit 2; }
dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
cpu=$(bundle_triplet "$arch")
cpu=${cpu%%-*}

# The .deb's dependencies for its CPU, without their versions.
mapfile -t libraries < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed "s/(.*)//; s/ //g; s/\$/:$arch/")
install_missing qemu-user "${libraries[@]}"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
tar -C "$folder" -xzf "$tarball"
"$input_test" "$(command -v "qemu-$cpu")" -L / "$folder/$BUNDLE_ID/files/bin/feecalc"
echo "the $arch bundle gives worked examples A and B under qemu-$cpu"

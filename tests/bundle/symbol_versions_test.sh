#!/usr/bin/env bash
# Every ELF file of a bundle (a .deb, a .tar.gz or an unpacked folder) needs at most GLIBC_2.29,
# read from its version needs (readelf -V), not by running it; and every GLIBCXX, CXXABI or GCC
# version it needs is one the bundle's own libstdc++ defines, or libgcc_s of the oldest system the
# bundle reaches (GCC 8's) has. Fails naming each file and the versions it needs beyond that.
# Usage: tests/bundle/symbol_versions_test.sh BUNDLE
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/bundle.sh

bundle=${1:?usage: tests/bundle/symbol_versions_test.sh BUNDLE.deb|BUNDLE.tar.gz|FOLDER}
folder=$bundle
if [ -f "$bundle" ]; then
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    case $bundle in
        *.deb) dpkg-deb -x "$bundle" "$folder" ;;
        *.tar.gz) tar -C "$folder" -xzf "$bundle" ;;
        *) echo "not a bundle: $bundle" >&2; exit 2 ;;
    esac
fi

mapfile -t files < <(elf_files "$folder")
[ ${#files[@]} -gt 0 ] || { echo "no ELF file in $bundle" >&2; exit 1; }

# The versions the bundle's libstdc++ defines; none when it carries none.
defined_by_bundle=$(find "$folder" -name 'libstdc++.so.6' -type f -exec readelf -V {} + |
    sed -n 's/.*Name: \(\(GLIBCXX\|CXXABI\)_[0-9.]*\).*/\1/p' | sort -u)
# libgcc_s.so.1 is the system's: GCC 8's defines GCC_ versions up to GCC_7.0.0.
libgcc_limit=7.0.0

# Whether version A is at most version B, by their numbers.
at_most() { [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$2" ]; }

failed=0
for file in "${files[@]}"; do
    too_new=()
    # The "Version needs" section: one line per version, "Name: GLIBC_2.29  Flags: ...".
    while read -r version; do
        case $version in
            GLIBC_PRIVATE) too_new+=("$version") ;;
            GLIBC_*) at_most "${version#GLIBC_}" "$BUNDLE_GLIBC_LIMIT" || too_new+=("$version") ;;
            GLIBCXX_* | CXXABI_*) grep -qx "$version" <<<"$defined_by_bundle" || too_new+=("$version") ;;
            GCC_*) at_most "${version#GCC_}" "$libgcc_limit" || too_new+=("$version") ;;
        esac
    done < <(readelf -V "$file" | sed -n '/^Version needs section/,/^$/s/.*Name: \([^ ]*\).*/\1/p' | sort -u)
    if [ ${#too_new[@]} -gt 0 ]; then
        echo "${file#"$folder"/} needs ${too_new[*]}" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || { echo "the bundle needs more than GLIBC_$BUNDLE_GLIBC_LIMIT (or a C++ library it lacks)" >&2; exit 1; }
highest() { readelf -V "${files[@]}" | grep -o "Name: $1_[0-9.]*" | sed "s/Name: $1_//" | sort -uV | tail -n 1; }
echo "${#files[@]} ELF files need at most GLIBC_$(highest GLIBC), GLIBCXX_$(highest GLIBCXX)" \
    "(libstdc++ bundled: $([ -n "$defined_by_bundle" ] && echo yes || echo no))"

# shellcheck shell=bash
# Reads the table of the other CPUs the library is built for and tested on under qemu-user,
# cmake/toolchains/debian-cross-targets.txt. Sourced, from the source's root, by scripts/cross and
# scripts/test.

CROSS_TARGETS=cmake/toolchains/debian-cross-targets.txt

# Prints the field of ARCH's row in the named column; nothing when the table has no row for ARCH.
# Usage: cross_target_field ARCH triplet|processor|qemu|release
cross_target_field() {
    local column
    case $2 in
        triplet) column=2 ;;
        processor) column=3 ;;
        qemu) column=4 ;;
        release) column=5 ;;
        *) echo "cross_target_field: no column $2" >&2; return 2 ;;
    esac
    awk -v arch="$1" -v column="$column" '!/^#/ && $1 == arch { print $column }' "$CROSS_TARGETS"
}

# Prints every architecture of the table, one a line.
cross_targets() {
    awk '!/^#/ { print $1 }' "$CROSS_TARGETS"
}

# Prints the architectures whose cross compiler comes from this system's Debian release (the code
# name in /etc/os-release), one a line. On a release the table does not name, a newer one or one
# that names no code name, those of the newest release it names: the release of its last row.
cross_targets_for_this_release() {
    local release
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    awk -v release="$release" '
        !/^#/ { arch[++rows] = $1; of[rows] = $5; named[$5] = 1; newest = $5 }
        END {
            if (!(release in named)) release = newest
            for (row = 1; row <= rows; ++row) if (of[row] == release) print arch[row]
        }' "$CROSS_TARGETS"
}

# shellcheck shell=bash
# Clean, minimal Debian systems of a named release (bookworm, trixie, forky ...) in a scratch
# folder, for running the project or its package as on a fresh machine; sourced by scripts/in-debian
# and scripts/check-clean-install. Needs root.

# The bare systems debootstrap made, one tar file per release and architecture, kept between runs
# for a week: apt brings whatever is newer when the system is used.
debian_system_cache=${FEECALC_DEBIAN_CACHE:-/var/cache/feecalc/debian}
debian_system_cache_days=7

# The mirror this machine's apt takes its own release from, in a one-line or a deb822 source; it
# serves the other releases too.
debian_mirror() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    local sources
    sources=$(find /etc/apt -maxdepth 2 \( -path '*/sources.list.d/*.list' -o -name sources.list \) -exec cat {} +)
    local mirror
    mirror=$(awk -v suite="$codename" '$1 == "deb" && $3 == suite { print $2; exit }' <<<"$sources")
    [ -n "$mirror" ] || mirror=$(find /etc/apt -maxdepth 2 -path '*/sources.list.d/*.sources' -exec cat {} + |
        awk -v RS= -v suite="$codename" '
            $0 ~ "\nSuites:([^\n]* )?" suite "( |\n|$)" { if (match($0, /URIs: *[^ \n]+/)) { split(substr($0, RSTART, RLENGTH), u, " "); print u[2]; exit } }')
    [ -n "$mirror" ] || { echo "apt here takes $codename from no mirror" >&2; return 1; }
    echo "$mirror"
}

# Runs the calling script again in a mount namespace of its own whose mounts propagate nowhere, so
# that what it mounts for a scratch system (proc, sys, dev, the X socket folder) neither joins the
# host's mounts, as it would where / is a shared mount (systemd makes it one), nor outlives the
# script. Call it first, with the script's path from the source's root and its arguments; in the
# namespace, or without root (which the script then asks for), it returns at once.
# Usage: in_private_mounts scripts/NAME "$@"
in_private_mounts() {
    [ -z "${FEECALC_PRIVATE_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] || return 0
    FEECALC_PRIVATE_MOUNTS=$$ exec unshare --mount --propagation private -- "$@"
}

# The packages that let this machine run another architecture's programs, by qemu-user's static
# programs and their binfmt entries: qemu-user-static on Debian 12; from Debian 13 on qemu-user is
# static itself and qemu-user-binfmt holds the entries (testing has no qemu-user-static).
foreign_program_packages() {
    if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" = 12 ]; then
        echo qemu-user-static
    else
        echo qemu-user qemu-user-binfmt
    fi
}

# Lets the kernel run ARCH's programs through qemu-user (foreign_program_packages): registers
# qemu-user's binfmt entry for ARCH unless one is there already. The entry's F flag opens the
# emulator once, here, so that it also runs programs inside a chroot that has no emulator of its
# own. An architecture qemu-user ships no entry for is one this machine runs itself (i386 on amd64).
# Usage: run_foreign_programs ARCH
run_foreign_programs() {
    local arch=$1
    local program
    program=$(awk -v arch="$arch" '$1 == arch { print $4 }' cmake/toolchains/debian-cross-targets.txt)
    [ -n "$program" ] || { echo "no qemu-user program is known for $arch" >&2; return 1; }
    local name=${program%-static}
    local entry=/usr/lib/binfmt.d/$name.conf
    [ -e "$entry" ] || return 0
    local binfmt=/proc/sys/fs/binfmt_misc
    [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
    [ -e "$binfmt/$name" ] && return 0
    cat "$entry" >"$binfmt/register"
}

# Makes a bare minimal system (debootstrap's minbase variant) of RELEASE for ARCH (this machine's
# architecture when not given) in the empty folder ROOT, from the cache when it holds one younger
# than a week. Programs of another architecture run there under qemu-user.
# Usage: bare_debian_system RELEASE ROOT [ARCH]
bare_debian_system() {
    local release=$1 root=$2 arch=${3:-$(dpkg --print-architecture)}
    [ "$arch" = "$(dpkg --print-architecture)" ] || run_foreign_programs "$arch"
    local tarball=$debian_system_cache/$release-$arch.tar
    if [ -z "$(find "$tarball" -mtime -"$debian_system_cache_days" 2>/dev/null)" ]; then
        local mirror script=""
        mirror=$(debian_mirror)
        # debootstrap knows a release by its script; testing's newest codename may not have one yet.
        [ -e "/usr/share/debootstrap/scripts/$release" ] || script=/usr/share/debootstrap/scripts/sid
        echo "   debootstrap --variant=minbase --arch=$arch $release from $mirror"
        local log=$root.debootstrap.log
        if ! debootstrap --variant=minbase --arch="$arch" "$release" "$root" "$mirror" $script >"$log" 2>&1; then
            tail -n 20 "$log" >&2
            rm -f "$log"
            return 1
        fi
        rm -f "$log"
        mkdir -p "$debian_system_cache"
        tar -C "$root" -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
    else
        echo "   the bare $release system from $tarball"
        tar -C "$root" -xpf "$tarball"
    fi
    # No service starts inside the scratch system, and dpkg does not sync each file it unpacks into
    # a system that is thrown away afterwards.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/feecalc-scratch-system"
    # A mirror may serve testing from a snapshot whose Release file has passed its Valid-Until
    # date; apt would then refuse every index of it.
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99feecalc-scratch-system"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# Mounts what programs inside ROOT need: ROOT itself, so that its / is a mount point as a booted
# system's is (unshare cannot change the propagation of a root that is none, which
# in_private_mounts does), proc, sys read-only, dev and its pts, a tmpfs for shm.
# Usage: mount_debian_system ROOT
mount_debian_system() {
    local root=$1
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" 2>/dev/null ||
        mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
}

# The processes whose root folder is ROOT.
processes_in() {
    local process
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2>/dev/null)" = "$1" ] && echo "${process#/proc/}"
    done
    return 0
}

# The mount points at ROOT and under it.
mounts_in() {
    awk -v root="$1" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts
}

# Ends every process running inside ROOT (a TERM, then a KILL for what still runs 5 s later),
# unmounts everything under it and ROOT itself, deepest first, and removes it; nothing is removed
# through a mount that could not be undone. Safe to call more than once.
# Usage: remove_debian_system ROOT
remove_debian_system() {
    local root=$1
    [ -d "$root" ] || return 0
    local pid
    for pid in $(processes_in "$root"); do kill -TERM "$pid" 2>/dev/null; done
    local tries
    for ((tries = 0; tries < 50 && $(processes_in "$root" | wc -l) > 0; tries++)); do sleep 0.1; done
    for pid in $(processes_in "$root"); do kill -KILL "$pid" 2>/dev/null; done
    local mount
    while IFS= read -r mount; do
        umount "$mount" 2>/dev/null || umount --lazy "$mount"
    done < <(mounts_in "$root" | sort -r)
    if [ -n "$(mounts_in "$root")" ]; then
        echo "something is still mounted in $root; left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$root" "$root.debootstrap.log"
}

# Runs COMMAND inside ROOT as root, with a plain environment.
# Usage: in_debian_system ROOT COMMAND [ARG...]
in_debian_system() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# shellcheck shell=bash disable=SC2034  # the lists below are read by the scripts that source this
# The portable Qt 5 bundle for systems without Qt 6 (Kylin, UOS, deepin, openKylin): its identity,
# what building it needs on Debian 11, and the closure of the libraries it carries. Sourced, from
# the source's root, by scripts/build-bundle, scripts/test and the bundle's tests.

# The store's ID of the program, reverse-domain, as the metainfo names it; every path of the
# bundle lives under /opt/apps/BUNDLE_ID.
BUNDLE_ID=cn.feecalc.feecalc
BUNDLE_ROOT=/opt/apps/$BUNDLE_ID
# The file lists that describe the bundle.
BUNDLE_SYSTEM_LIBRARIES=packaging/bundle/system-libraries.txt
BUNDLE_PLUGINS=packaging/bundle/plugins.txt
# The highest C library symbol version any file of the bundle may need: Kylin V10 SP1 has 2.31,
# deepin 23 2.38; 2.29 is what Debian 11's own Qt 5 needs (pow, log, log2).
BUNDLE_GLIBC_LIMIT=2.29
# The CPUs a bundle is built for, on Debian 11.
BUNDLE_ARCHES=(amd64 arm64 mips64el)

# The compiler: Debian 11's clang 13, which knows `using enum` and has a constant bit_cast built
# in, against GCC 10's C++ library; GCC 10 itself knows neither.
BUNDLE_COMPILER=clang++-13
# What building the bundle for ARCH needs on Debian 11, the packages of the other architecture
# qualified by it: the compiler, CMake, Qt 5 with its X11 extras, the input-method plug-ins the
# bundle carries, GoogleTest for the library's tests, patchelf for the run paths and dpkg-dev.
# Usage: bundle_build_packages ARCH
bundle_build_packages() {
    local arch=$1 qualifier=""
    [ "$arch" = "$(dpkg --print-architecture)" ] || qualifier=":$arch"
    echo clang-13 cmake ninja-build patchelf dpkg-dev file libgtest-dev libgmock-dev
    local package
    for package in libstdc++-10-dev qtbase5-dev libqt5x11extras5-dev libx11-dev libxcb1-dev fcitx5-frontend-qt5 \
        fcitx-frontend-qt5; do
        echo "$package$qualifier"
    done
    [ -z "$qualifier" ] || echo "crossbuild-essential-$arch"
}

# What the bundle's tests run on Debian 11 beyond building: a virtual X server, real input, the
# window managers of the desktop tests, fcitx 5 with its Pinyin, and the tools of tests/tools.txt's
# desktop rows by Debian 11's package names (D-Bus was one package then).
BUNDLE_TEST_PACKAGES=(xvfb xauth xdotool xclip imagemagick util-linux openbox tint2 fluxbox icewm xfwm4 weston
    qtwayland5 dbus dbus-x11 at-spi2-core python3 python3-pyatspi x11-utils
    fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt5 qemu-user)

# The folder of ARCH's libraries, by its multiarch triplet (x86_64-linux-gnu ...).
# Usage: bundle_triplet ARCH
bundle_triplet() {
    dpkg-architecture -a"$1" -qDEB_HOST_MULTIARCH 2>/dev/null
}

# Whether the library file name SONAME is one the bundle takes from the system.
# Usage: is_system_library SONAME
is_system_library() {
    local pattern
    while read -r pattern; do
        case $pattern in "" | "#"*) continue ;; esac
        # shellcheck disable=SC2053  # the pattern is a glob
        [[ $1 == $pattern ]] && return 0
    done <"$BUNDLE_SYSTEM_LIBRARIES"
    return 1
}

# The sonames FILE needs (its DT_NEEDED entries), one a line.
# Usage: needed_libraries FILE
needed_libraries() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}

# The path of the library SONAME of the triplet's folders, with every link followed.
# Usage: find_library SONAME TRIPLET
find_library() {
    local folder
    for folder in "/lib/$2" "/usr/lib/$2" /lib /usr/lib; do
        [ -e "$folder/$1" ] && { realpath "$folder/$1"; return 0; }
    done
    echo "no library $1 in the $2 folders" >&2
    return 1
}

# Copies into LIBRARIES every library the ELF files given need, and every library those need in
# turn, except those the system gives (is_system_library); prints the system's sonames that any of
# them needs, one a line, each once.
# Usage: copy_library_closure TRIPLET LIBRARIES FILE...
copy_library_closure() {
    local triplet=$1 libraries=$2
    shift 2
    local queue=("$@") system=() file soname
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        while read -r soname; do
            if is_system_library "$soname"; then
                system+=("$soname")
            elif [ ! -e "$libraries/$soname" ]; then
                cp "$(find_library "$soname" "$triplet")" "$libraries/$soname"
                chmod 644 "$libraries/$soname"
                queue+=("$libraries/$soname")
            fi
        done < <(needed_libraries "$file")
    done
    printf '%s\n' "${system[@]}" | sort -u
}

# Every ELF file under FOLDER, one a line.
# Usage: elf_files FOLDER
elf_files() {
    local file
    find "$1" -type f | sort | while IFS= read -r file; do
        [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] && echo "$file"
    done
    return 0
}

# The four-number version the stores want, from the release's version (1.0 -> 1.0.0.0).
# Usage: four_number_version VERSION
four_number_version() {
    local parts
    IFS=. read -ra parts <<<"$1"
    while [ ${#parts[@]} -lt 4 ]; do parts+=(0); done
    local IFS=.
    echo "${parts[*]:0:4}"
}

# shellcheck shell=bash disable=SC2034  # the lists below are read by the scripts that source this
# Installs with apt-get the Debian packages that are missing, or names them; sourced by the scripts
# from the source's root.

# Whether PACKAGE is installed.
# Usage: package_installed PACKAGE
package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Prints, one a line, those of the packages that are not installed.
# Usage: missing_packages PACKAGE...
missing_packages() {
    local package
    for package in "$@"; do
        package_installed "$package" || echo "$package"
    done
}

# Installs with apt-get the packages that are missing.
# Usage: install_missing PACKAGE...
install_missing() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
}

# Installs nothing: fails, naming them, when packages are missing; for what must not change the
# system it runs on, such as a test.
# Usage: require_installed PACKAGE...
require_installed() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "missing: apt-get install ${missing[*]} (scripts/test installs them)" >&2
    return 1
}

# Installs with apt-get what debian/control says the package needs to build for ARCH (this
# machine's when not given): for another architecture first that architecture's packages and its
# cross compilers, and not what only the tests need (build profile nocheck), as a cross build runs
# none. Run from the source's root.
# Usage: install_build_depends [ARCH]
install_build_depends() {
    local arch=${1:-$(dpkg --print-architecture)}
    local profiles=()
    [ "$arch" = "$(dpkg --print-architecture)" ] || profiles=(-P nocheck)
    dpkg-checkbuilddeps -a "$arch" "${profiles[@]}" 2>/dev/null && return 0
    echo "installing what the $arch package needs to build"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900)
    if [ "$arch" != "$(dpkg --print-architecture)" ]; then
        dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
        "${apt[@]}" update -qq
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends \
            "crossbuild-essential-$arch" >/dev/null
    else
        "${apt[@]}" update -qq
    fi
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" build-dep -y -qq -a "$arch" "${profiles[@]}" ./ >/dev/null
}

# Installs nothing: fails, naming what is unmet, when the package for ARCH (this machine's when not
# given) cannot be built here as install_build_depends would have it.
# Usage: require_build_depends [ARCH]
require_build_depends() {
    local arch=${1:-$(dpkg --print-architecture)}
    local profiles=()
    if [ "$arch" != "$(dpkg --print-architecture)" ]; then
        profiles=(-P nocheck)
        dpkg --print-foreign-architectures | grep -qx "$arch" ||
            { echo "the $arch package cannot be built here: dpkg knows no $arch packages" \
                "(scripts/build-package $arch adds them)" >&2; return 1; }
        require_installed "crossbuild-essential-$arch" || return 1
    fi
    local unmet
    unmet=$(dpkg-checkbuilddeps -a "$arch" "${profiles[@]}" 2>&1) ||
        { echo "the $arch package cannot be built here: ${unmet#dpkg-checkbuilddeps: error: }" \
            "(scripts/build-package $arch installs it)" >&2; return 1; }
}

test_tools=$(dirname "${BASH_SOURCE[0]}")/../../tests/tools.txt
# Prints the packages of the rows of tests/tools.txt whose label is one of LABEL, one a line, each
# once.
# Usage: test_tool_packages LABEL...
test_tool_packages() {
    awk -v labels=" $* " '!/^#/ && NF == 3 && index(labels, " " $1 " ") { print $3 }' "$test_tools" | sort -u
}

# What compiling the program needs.
COMPILE_PACKAGES=(g++ cmake ninja-build)
# What building the library and its tests needs; dpkg-dev finds the package's library dependencies.
BUILD_PACKAGES=("${COMPILE_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev)
# What the window needs to build and to show Chinese texts in Song and Hei faces.
UI_PACKAGES=(qt6-base-dev fonts-noto-cjk fonts-arphic-uming fonts-wqy-zenhei)
# What showing the window without a desktop needs (scripts/run): a virtual X server started by
# xvfb-run, the display checked by xdpyinfo, the screenshot by import.
SHOW_PACKAGES=(xvfb xauth x11-utils imagemagick)
# What the desktop tests need beyond that: every row of tests/tools.txt labelled desktop.
mapfile -t DESKTOP_TEST_PACKAGES < <(test_tool_packages desktop)
# Running the window without a desktop and testing it there.
DISPLAY_PACKAGES=("${SHOW_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}")
# The fuzzer and the sanitizers.
FUZZ_PACKAGES=(clang libclang-rt-dev)
# What building the library for other CPUs and running it there needs, beside each cross compiler
# (g++-TRIPLET): the sources of GoogleTest, built with that compiler, and qemu-user, whose programs
# qemu-PROCESSOR every release has (Debian 12's dynamically linked, later ones static). The names
# qemu-PROCESSOR-static come from qemu-user-static, which Debian 13 keeps only as a transitional
# package and testing (forky) no longer has.
CROSS_PACKAGES=(cmake ninja-build googletest qemu-user)
# What building the Windows programs (scripts/build-windows) and testing them needs: mingw-w64's
# cross compilers with POSIX threads, for 64-bit and 32-bit x86 (binutils come with them); Wine, run
# as wine64 (these machines run no 32-bit x86 code, so never wine32); NSIS for the installer and zip
# for the archive; the sources of GoogleTest, built with each cross compiler; the two Chinese font
# packages the Wine prefix substitutes for 宋体 and 黑体 (scripts/lib/wine-prefix.sh); Debian's
# own i386 compiler, whose floating-point code the i686 build is checked to match; and a virtual X
# server with a window manager, real X input and xprop, on which the installer's test starts the
# installed program (tests/windows/installer).
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 nsis googletest zip
    fonts-arphic-uming fonts-wqy-zenhei g++-i686-linux-gnu xvfb openbox xdotool x11-utils)
# Building the Debian package and checking it: what it needs itself comes from debian/control
# through install_build_depends, the checkers from the rows of tests/tools.txt labelled package;
# debhelper for the source package, and debootstrap for the check on a clean system.
mapfile -t PACKAGE_PACKAGES < <(test_tool_packages package)
PACKAGE_PACKAGES+=(debhelper debootstrap)
# What the tests of the scripts themselves need (shellcheck among them).
mapfile -t SCRIPT_TEST_PACKAGES < <(test_tool_packages scripts)
# The architecture the package is cross-built for and run under qemu-user.
FOREIGN_ARCH=arm64

# Configures the build tree DIR with the generator it was made with, Ninja for a new one, so that a
# tree first made by a plain `cmake -S . -B DIR` is reused rather than refused; OPTIONS are set
# explicitly, so that none a hand-made tree cached decides what is built.
# Usage: configure DIR [OPTION...]
configure() {
    local dir=$1
    shift
    local generator
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
    cmake -S . -B "$dir" -G "${generator:-Ninja}" "$@" >/dev/null
}

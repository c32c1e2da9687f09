# Installs with apt-get the Debian packages that are missing; sourced by scripts/run and scripts/test.
# Usage: install_missing PACKAGE...
install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Other programs on the machine may be using apt: wait for its lock rather than fail.
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# What building the library and its tests needs; dpkg-dev finds the package's library dependencies.
BUILD_PACKAGES=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev)
# What the window needs to build and to show Chinese texts in Song and Hei faces.
UI_PACKAGES=(qt6-base-dev fonts-noto-cjk fonts-arphic-uming fonts-wqy-zenhei)
# What running the window without a desktop and testing it needs; for the desktop tests also the
# desktop-entry checker, the clipboard tool that pastes, and fcitx5's Qt 6 front-end, which the
# package recommends and a test loads; a window manager that moves windows on request, for the
# test of dragging under one, and a panel that lists windows, for the test of minimising; the
# accessibility bus, read as a screen reader does by Debian's python3 in a D-Bus session of its
# own; weston and Qt's Wayland platform for the Wayland test.
DISPLAY_PACKAGES=(xvfb xauth xdotool x11-utils imagemagick desktop-file-utils xclip fcitx5-frontend-qt6 openbox tint2
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi weston qt6-wayland)
# The fuzzer and the sanitizers.
FUZZ_PACKAGES=(clang libclang-rt-dev)
# What building the library for other CPUs and running it there needs, beside each cross compiler
# (g++-TRIPLET): the sources of GoogleTest, built with that compiler, and qemu-user.
CROSS_PACKAGES=(cmake ninja-build googletest qemu-user-static)

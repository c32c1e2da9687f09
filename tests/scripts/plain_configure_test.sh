#!/usr/bin/env bash
# A plain configuration (`cmake -S . -B build`) on a machine with only what building needs: every
# program folder is hidden from CMake's searches (CMAKE_IGNORE_PATH; the compiler and the build
# tool are named, as build-essential brings them) and Google Benchmark is taken as absent. It must
# succeed with the library's and the window's tests, and leave out each group of tests that needs
# more with one line naming the packages; asked for with ON, such a group must stop it instead.
# Usage: plain_configure_test.sh SOURCE_DIR CMAKE GENERATOR CXX_COMPILER MAKE_PROGRAM
set -euo pipefail
source_dir=$1
cmake=$2
generator=$3
compiler=$4
make_program=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../checks.sh"

hidden="/usr/local/sbin;/usr/local/bin;/usr/sbin;/usr/bin;/sbin;/bin;/usr/libexec;/usr/lib/python3/dist-packages"
# Configures a fresh tree with OPTIONS; prints its output, and returns cmake's status.
configure() {
    rm -rf "$work/build"
    "$cmake" -S "$source_dir" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_MAKE_PROGRAM="$make_program" -DCMAKE_IGNORE_PATH="$hidden" \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" 2>&1
}

# Step 1: plain, each group left out with its packages named, the tests of the library and the
# window registered.
if output=$(configure); then
    for line in "tests of the program on a desktop are left out: apt-get install .*xdotool" \
                "tests of the Debian packages are left out: apt-get install .*lintian" \
                "tests of the scripts are left out: apt-get install .*shellcheck" \
                "benchmarks are left out: apt-get install libbenchmark-dev"; do
        [ "$(grep -Ec "$line" <<<"$output")" -eq 1 ] || fail "no one line \"$line\" in:"$'\n'"$output"
    done
    # The test folders the configuration registered, by name.
    folders=$(sed -n 's/^subdirs("\(.*\)")$/\1/p' "$work/build/tests/CTestTestfile.cmake")
    for folder in library window; do
        grep -qx "$folder" <<<"$folders" || fail "the tests in tests/$folder are not registered"
    done
    for folder in desktop packaging scripts; do
        ! grep -qx "$folder" <<<"$folders" || fail "the tests in tests/$folder are registered, though their tools are hidden"
    done
else
    fail "the plain configuration failed:"$'\n'"$output"
fi

# Step 2: each group asked for stops the configuration, naming a package it needs.
for asked in "FEECALC_DESKTOP_TESTS xdotool" "FEECALC_PACKAGE_TESTS lintian" "FEECALC_SCRIPT_TESTS shellcheck" \
             "FEECALC_BENCH benchmark"; do
    option=${asked% *}
    package=${asked#* }
    if output=$(configure "-D$option=ON"); then
        fail "-D$option=ON: the configuration went on without $package"
    elif ! grep -q "$package" <<<"$output"; then
        fail "-D$option=ON: the error does not name $package:"$'\n'"$output"
    fi
done
checks_passed || exit 1
echo "a plain configuration builds the library's and the window's tests and leaves out the rest"

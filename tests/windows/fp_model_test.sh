#!/bin/sh
# The i686 Windows compiler, with the build's flags, makes the same floating-point code as Debian's
# own i386 compiler (i686-linux-gnu-g++) with its defaults, as the library's figures on i686 rest
# on that compiler's build proved under qemu-user (scripts/cross i386): the same GCC major version,
# x87 arithmetic (FLT_EVAL_METHOD 2), no SSE, the same long double, the same CPU. Compared are the
# predefined macros that tell these. Exits 77 (skipped) where Debian's i386 compiler is missing.
# Usage: fp_model_test.sh MINGW-G++ [FLAG...]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 MINGW-G++ [FLAG...]" >&2; exit 2; }
debian=i686-linux-gnu-g++
if ! command -v "$debian" >/dev/null; then
    echo "$debian is missing (apt-get install g++-i686-linux-gnu): skipped"
    exit 77
fi
macros='^#define __(GNUC|FLT_EVAL_METHOD[A-Z0-9_]*|SSE[A-Z0-9_]*|MMX[A-Z0-9_]*|i[3-6]86|pentiumpro|tune_[a-z0-9_]*|code_model_[a-z0-9_]*|FLT_[A-Z0-9_]*|DBL_[A-Z0-9_]*|LDBL_[A-Z0-9_]*|FP_FAST_FMA[A-Z]*|GCC_IEC_559[A-Z_]*|NO_MATH_ERRNO|FAST_MATH|FINITE_MATH_ONLY|SIZEOF_LONG_DOUBLE|BIGGEST_ALIGNMENT)__ '
mingw=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$mingw" "$@" -x c++ -dM -E - </dev/null | grep -E "$macros" | sort >"$dir/windows"
"$debian" -x c++ -dM -E - </dev/null | grep -E "$macros" | sort >"$dir/debian"
grep -q '^#define __FLT_EVAL_METHOD__ 2$' "$dir/windows" || { echo "FLT_EVAL_METHOD is not 2" >&2; exit 1; }
if ! diff -u "$dir/debian" "$dir/windows"; then
    echo "$mingw $* and $debian differ in the macros above" >&2
    exit 1
fi
echo "$mingw $*: the same $(wc -l <"$dir/windows") floating-point and CPU macros as $debian" \
    "(GCC $("$mingw" -dumpversion), $("$debian" -dumpversion))"

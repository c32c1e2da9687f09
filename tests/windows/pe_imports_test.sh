#!/bin/sh
# Checks a Windows program's file without running it: its CPU (PE32 for i386, PE32+ for x86-64),
# its subsystem (a GUI or a console program), and that every DLL it imports is one of Windows' own,
# so that it runs as the one file it is (no libstdc++, libgcc or winpthread DLL beside it).
# Usage: pe_imports_test.sh OBJDUMP i386|x86-64 gui|console PROGRAM.exe
set -eu
if [ $# -ne 4 ]; then
    echo "usage: $0 OBJDUMP i386|x86-64 gui|console PROGRAM.exe" >&2
    exit 2
fi
objdump=$1 machine=$2 subsystem=$3 program=$4

# Windows' own DLLs a program of this project may import (lower case).
system_dlls=' advapi32.dll comctl32.dll comdlg32.dll dwmapi.dll gdi32.dll gdiplus.dll imm32.dll
    kernel32.dll msimg32.dll msvcrt.dll ntdll.dll ole32.dll oleacc.dll oleaut32.dll shcore.dll
    shell32.dll shlwapi.dll user32.dll usp10.dll uxtheme.dll version.dll winmm.dll '

case $machine in
    i386) format=pei-i386 magic='010b	(PE32)' ;;
    x86-64) format=pei-x86-64 magic='020b	(PE32+)' ;;
    *) echo "$0: no machine $machine" >&2; exit 2 ;;
esac
case $subsystem in
    gui) subsystem_line='(Windows GUI)' ;;
    console) subsystem_line='(Windows CUI)' ;;
    *) echo "$0: no subsystem $subsystem" >&2; exit 2 ;;
esac

headers=$("$objdump" -p "$program")
failed=0
fail() {
    echo "$program: $*" >&2
    failed=1
}
printf '%s\n' "$headers" | grep -q "file format $format\$" ||
    fail "not $format: $(printf '%s\n' "$headers" | grep -o 'file format .*')"
printf '%s\n' "$headers" | grep -q "^Magic[[:space:]]*$magic" ||
    fail "not $magic: $(printf '%s\n' "$headers" | grep '^Magic')"
printf '%s\n' "$headers" | grep '^Subsystem' | grep -qF "$subsystem_line" ||
    fail "not a $subsystem program: $(printf '%s\n' "$headers" | grep '^Subsystem')"

imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
[ -n "$imports" ] || fail "imports no DLL at all (is it a PE program?)"
for dll in $imports; do
    case $(printf '%s' "$system_dlls" | tr '\n' ' ') in
        *" $dll "*) ;;
        *) fail "imports $dll, which is not one of Windows' own DLLs (link it statically; if it is Windows', add it to $0)" ;;
    esac
done
[ "$failed" -eq 0 ] || exit 1
echo "$program: $format, $subsystem, imports $(printf '%s' "$imports" | tr '\n' ' ')"

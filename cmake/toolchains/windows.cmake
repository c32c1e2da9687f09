# Builds native Windows programs with Debian's mingw-w64 cross compilers (the POSIX-threads
# variants, g++-mingw-w64-x86-64-posix and g++-mingw-w64-i686-posix), linked statically, for the
# Unicode API. The x86_64 programs run under wine64 (the tests, through CMake's emulator); the
# i686 ones are built only, as the machines that build them cannot run 32-bit x86 code.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows.cmake -DFEECALC_WINDOWS_ARCH=x86_64

# Try-compile projects read this file again and see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FEECALC_WINDOWS_ARCH)
if(FEECALC_WINDOWS_ARCH STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
elseif(FEECALC_WINDOWS_ARCH STREQUAL "i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
else()
  message(FATAL_ERROR "set FEECALC_WINDOWS_ARCH to x86_64 or i686")
endif()
set(triplet ${FEECALC_WINDOWS_ARCH}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
# Windows 7 and later (_WIN32_WINNT 0x0601).
set(CMAKE_SYSTEM_VERSION 6.1)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Unicode ("W") API everywhere. A program whose entry is wmain or wWinMain links with
# -municode as well (target_link_options(TARGET PRIVATE -municode)); the tests' entry is main.
set(feecalc_windows_flags "-DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0601")
# i686: the same code generation as Debian's own i386 architecture, whose build of the library
# scripts/cross i386 proves under qemu-user: i686 instructions with every floating-point
# operation on the x87 unit (FLT_EVAL_METHOD 2), no SSE (tests/windows/fp_model_test.sh compares
# the two compilers' predefined macros). Both are GCC 12 on Debian 12. (The
# mingw-w64 start-up, CRT_fp10.o, leaves the x87 unit at 64-bit precision as Linux does, where
# Microsoft's runtime would set 53 bits; the library's figures depend on neither.)
if(FEECALC_WINDOWS_ARCH STREQUAL "i686")
  string(APPEND feecalc_windows_flags " -march=i686 -mtune=generic -mfpmath=387")
endif()
set(CMAKE_C_FLAGS_INIT "${feecalc_windows_flags}")
set(CMAKE_CXX_FLAGS_INIT "${feecalc_windows_flags}")
# Every program is one file: the C and C++ runtimes and winpthread linked in, so that it imports
# only the system's DLLs (tests/windows/pe_imports_test.sh checks).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The tests run under wine64 in a Wine prefix of the build tree's own, made by the ctest fixture
# wine_prefix; scripts/lib/wine-prefix.sh sets Wine's environment (and makes the prefix when it is
# missing) and runs wine64. CMAKE_BINARY_DIR is the build tree here; try-compile projects run nothing.
if(FEECALC_WINDOWS_ARCH STREQUAL "x86_64")
  get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
  set(FEECALC_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${source}/scripts/lib/wine-prefix.sh run ${FEECALC_WINE_PREFIX})
endif()

# Builds with one of Debian's cross compilers and runs the programs it builds under qemu-user.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/debian-cross.cmake -DFEECALC_CROSS_ARCH=s390x
# The architectures and their tools are listed in debian-cross-targets.txt beside this file.

# Try-compile projects read this file again and see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FEECALC_CROSS_ARCH)
if(NOT FEECALC_CROSS_ARCH)
  message(FATAL_ERROR "set FEECALC_CROSS_ARCH to a Debian architecture of debian-cross-targets.txt")
endif()

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/debian-cross-targets.txt" rows REGEX "^${FEECALC_CROSS_ARCH} ")
if(NOT rows)
  message(FATAL_ERROR "no architecture ${FEECALC_CROSS_ARCH} in debian-cross-targets.txt")
endif()
string(REGEX REPLACE " +" ";" row "${rows}")
list(GET row 1 triplet)
list(GET row 2 processor)
list(GET row 3 qemu)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# -L points qemu at the target's dynamic loader and C++ library.
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triplet})

# Prints the release's version and date, as CMake reads them from debian/changelog
# (release.cmake), for the scripts that name the Windows artefacts and date their files:
#   cmake -P cmake/print_release.cmake   ->   1.0 2026-12-12
cmake_minimum_required(VERSION 3.18...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${FEECALC_VERSION} ${FEECALC_RELEASE_DATE}")

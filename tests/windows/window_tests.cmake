# The Win32 calculator window's own tests, included by tests/windows/CMakeLists.txt (label
# windows): GoogleTest in-process under Wine, and a screen reader's view from another process.
# Both make windows, which Wine can do only on an X display: each runs on a virtual one of its own
# (xvfb-run) where the machine has xvfb-run, large enough for the window at 192 DPI.
find_program(FEECALC_XVFB_RUN xvfb-run)

# Usage: feecalc_add_window_test(NAME PROGRAM [ARG...])
function(feecalc_add_window_test name program)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()  # i686: built, not run
  endif()
  set(command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}> ${ARGN})
  if(FEECALC_XVFB_RUN)
    set(command ${FEECALC_XVFB_RUN} -a -s "-screen 0 2048x1536x24" ${command})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS windows TIMEOUT 600)
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()

# In-process: the window built as the program builds it, with the program's manifest.
add_executable(win32_window_test
  win32_test_main.cpp
  win32_window_fixture.cpp
  win32_layout_test.cpp
  win32_behaviour_test.cpp
  win32_startup_test.cpp
  ${PROJECT_SOURCE_DIR}/win32/resources/program.rc
)
target_link_libraries(win32_window_test PRIVATE feecalc_win32_app GTest::gtest)
feecalc_add_window_test(win32_window_test win32_window_test)

# From another process, as a screen reader: every reachable control's name, description and role.
add_executable(win32_accessibility_test win32_accessibility_test.cpp)
target_link_libraries(win32_accessibility_test PRIVATE feecalc_win32_window oleacc ole32 oleaut32 uuid)
feecalc_add_window_test(win32_accessibility win32_accessibility_test $<TARGET_FILE:feecalc>)

# The groups of tests that run tools beyond what building needs, and those tools, read from the one
# list of them, tests/tools.txt.

# Finds the tools of the rows of tests/tools.txt labelled LABEL, each as FEECALC_TOOL_<name>, name
# being the last part of what the row needs (FEECALC_TOOL_dbus_run_session, FEECALC_TOOL_python3);
# returns in OUT_VAR the packages of those missing, each once. A program is looked for on PATH, an
# absolute path where it says; <qt-plugins> stands for the plug-in folder of the Qt the window
# builds with, and the row's package is that Qt's (cmake/qt_choice.cmake).
# Usage: feecalc_find_test_tools(LABEL OUT_VAR)
function(feecalc_find_test_tools label out_var)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tests/tools.txt rows REGEX "^[a-z]")
  set(missing)
  foreach(row IN LISTS rows)
    string(REGEX MATCHALL "[^ \t]+" fields "${row}")
    list(GET fields 0 row_label)
    list(GET fields 1 needs)
    list(GET fields 2 package)
    if(NOT row_label STREQUAL label)
      continue()
    endif()
    get_filename_component(name "${needs}" NAME)
    string(MAKE_C_IDENTIFIER "FEECALC_TOOL_${name}" variable)
    if(needs MATCHES "^[/<]")
      string(REPLACE "<qt-plugins>" "${FEECALC_QT_PLUGINS}" pattern "${needs}")
      if(needs MATCHES "^<qt-plugins>" AND DEFINED FEECALC_QT${FEECALC_QT_MAJOR}_PACKAGE_${package})
        set(package ${FEECALC_QT${FEECALC_QT_MAJOR}_PACKAGE_${package}})
      endif()
      get_filename_component(folder "${pattern}" DIRECTORY)
      file(GLOB found LIST_DIRECTORIES true "${pattern}")
      # What the configuration was told to ignore stays unfound, as for programs.
      if(folder IN_LIST CMAKE_IGNORE_PATH)
        set(found)
      endif()
      if(found)
        list(SORT found)
        list(GET found 0 found)
      endif()
      set(${variable} "${found}" CACHE INTERNAL "Where ${needs} is")
    else()
      find_program(${variable} ${needs})
      set(found ${${variable}})
    endif()
    if(NOT found)
      list(APPEND missing ${package})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES missing)
  set(${out_var} ${missing} PARENT_SCOPE)
endfunction()

# Declares OPTION, which builds a group of tests: AUTO (the default) where every tool of LABEL is
# there, leaving the group out with one line naming the packages to install where one is missing;
# ON stops the configuration there instead, as scripts/test and CI ask; OFF leaves it out.
# Usage: feecalc_test_option(OPTION DESCRIPTION)
function(feecalc_test_option option description)
  set(${option} AUTO CACHE STRING "${description}: AUTO, ON or OFF")
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# Sets OUT_VAR to whether the group of tests OPTION turns on is built (TRUE or FALSE), from
# OPTION and the tools of LABEL, with one line where it is left out for want of one; WHAT names the
# group in that line. Stops the configuration where OPTION is ON and a tool is missing.
# Usage: feecalc_test_group(OPTION LABEL WHAT OUT_VAR)
function(feecalc_test_group option label what out_var)
  set(${out_var} FALSE PARENT_SCOPE)
  if(NOT "${${option}}" STREQUAL "AUTO" AND NOT ${option})
    return()
  endif()
  feecalc_find_test_tools(${label} missing)
  if(missing)
    list(JOIN missing " " missing)
    if("${${option}}" STREQUAL "AUTO")
      message(STATUS "${what} are left out: apt-get install ${missing} (with -D${option}=ON a missing one stops here)")
    else()
      message(FATAL_ERROR "${what} need what is missing here: apt-get install ${missing}, "
                          "or configure with -D${option}=AUTO or OFF")
    endif()
    return()
  endif()
  set(${out_var} TRUE PARENT_SCOPE)
endfunction()

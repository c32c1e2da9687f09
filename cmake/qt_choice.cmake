# The Qt the window builds with: Qt 6 by default, as Debian packages it; Qt 5.15 for the systems
# that have no Qt 6 (the portable bundle). One source serves both; the few differences of API are
# kept in qt/qt_compat.h. Every folder links the versionless targets (Qt::Widgets), which both
# majors define.
set(FEECALC_QT_MAJOR 6 CACHE STRING "The major version of Qt the window builds with: 6, or 5 for Qt 5.15")
set_property(CACHE FEECALC_QT_MAJOR PROPERTY STRINGS 6 5)
if(FEECALC_QT_MAJOR STREQUAL "6")
  set(FEECALC_QT_MINIMUM 6.4)
elseif(FEECALC_QT_MAJOR STREQUAL "5")
  set(FEECALC_QT_MINIMUM 5.15)
else()
  message(FATAL_ERROR "FEECALC_QT_MAJOR is ${FEECALC_QT_MAJOR}: it may be 6 or 5")
endif()
set(QT_DEFAULT_MAJOR_VERSION ${FEECALC_QT_MAJOR})

# Debian's packages of the Qt plug-ins the tests need, where Qt 5's name is not Qt 6's (the rows of
# tests/tools.txt name Qt 6's).
set(FEECALC_QT5_PACKAGE_qt6-wayland qtwayland5)
set(FEECALC_QT5_PACKAGE_fcitx5-frontend-qt6 fcitx5-frontend-qt5)

# Finds the chosen Qt with COMPONENTS, and sets FEECALC_QT_PLUGINS to its plug-in folder. A macro,
# so that what find_package sets is seen where it is called.
# Usage: feecalc_find_qt(COMPONENT...)
macro(feecalc_find_qt)
  find_package(Qt${FEECALC_QT_MAJOR} ${FEECALC_QT_MINIMUM} REQUIRED COMPONENTS ${ARGN})
  if(FEECALC_QT_MAJOR STREQUAL "6")
    set(FEECALC_QT_PLUGINS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
  else()
    # Qt 5 names no plug-in folder of its own; its X11 platform plug-in lies in it.
    find_package(Qt5 ${FEECALC_QT_MINIMUM} REQUIRED COMPONENTS Gui)
    get_target_property(feecalc_qxcb Qt5::QXcbIntegrationPlugin LOCATION)
    get_filename_component(FEECALC_QT_PLUGINS ${feecalc_qxcb} DIRECTORY)
    get_filename_component(FEECALC_QT_PLUGINS ${FEECALC_QT_PLUGINS} DIRECTORY)
  endif()
endmacro()

# Embeds FILE... in TARGET, uncompressed, each named by its path below BASE under PREFIX
# (":/PREFIX/NAME"). Qt 5 gives the resources as a source file of their own: linked wherever
# TARGET is, as objects, so that no linker leaves them out of a static library as unreferenced,
# as Qt 6 does.
# Usage: feecalc_add_resources(TARGET NAME PREFIX BASE FILE...)
function(feecalc_add_resources target name prefix base)
  if(FEECALC_QT_MAJOR STREQUAL "6")
    qt_add_resources(${target} ${name} PREFIX ${prefix} OPTIONS --no-compress BASE ${base} FILES ${ARGN})
    return()
  endif()
  set(entries)
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH alias ${base} ${file})
    string(APPEND entries "<file alias=\"${alias}\">${file}</file>")
  endforeach()
  # Written through a copy that is rewritten only when its text changes, so that rcc does not run
  # again on every configure (file(CONFIGURE) would do it, but needs CMake 3.19; Debian 11 has 3.18).
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
  file(WRITE ${list_file}.new "<RCC><qresource prefix=\"${prefix}\">${entries}</qresource></RCC>\n")
  configure_file(${list_file}.new ${list_file} COPYONLY)
  qt5_add_resources(sources ${list_file} OPTIONS --no-compress)
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE Qt5::Core)
  target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${name}>)
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# zelvano_add_test(<name> LABEL <label> SOURCES <files...> [GUI] [LIBS <libs...>])
#
# One GoogleTest executable; every test case becomes one CTest test carrying the
# subsystem label. Core tests link only zelvano_core; GUI tests also link the
# window code and run on the offscreen platform.
function(zelvano_add_test name)
  cmake_parse_arguments(ARG "GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "zelvano_add_test(${name}): every test needs a LABEL naming its subsystem")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE zelvano_gui zelvano_test_support_gui)
  else()
    target_link_libraries(${name} PRIVATE zelvano_core zelvano_test_support)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARG_LIBS})
  # The test framework's and the toolkit's headers, parsed once by the support library.
  if(ARG_GUI)
    target_precompile_headers(${name} REUSE_FROM zelvano_test_support_gui)
  else()
    target_precompile_headers(${name} REUSE_FROM zelvano_test_support)
  endif()
  # One value per property: a list here would be split into property names and
  # silently drop the time limit that stops a test waiting on a modal dialog.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${ARG_LABEL}"
      ENVIRONMENT QT_QPA_PLATFORM=offscreen
      TIMEOUT 120)
endfunction()

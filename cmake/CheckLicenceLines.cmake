# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -D SOURCE_DIR=<the source tree> -P CheckLicenceLines.cmake
#
# Fails when a source file does not name its licence in an SPDX line at its head.
file(GLOB_RECURSE files
  "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tests/*.h"
  "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/fuzz/*.cpp" "${SOURCE_DIR}/fuzz/*.h")
set(missing 0)
foreach(file IN LISTS files)
  file(READ "${file}" head LIMIT 300)
  if(NOT head MATCHES "SPDX-License-Identifier: GPL-3.0-or-later")
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
    message(SEND_ERROR "${relative} has no SPDX line at its head")
    math(EXPR missing "${missing} + 1")
  endif()
endforeach()
if(missing GREATER 0)
  message(FATAL_ERROR "${missing} source file(s) without their licence line")
endif()
message(STATUS "Every source file names its licence")

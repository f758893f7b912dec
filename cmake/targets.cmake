# SPDX-License-Identifier: MIT
# Reads the table of targets, targets.txt at the top of the tree (its header
# says the format), for the toolchain files.
#   quorvik_target_field(TARGET COLUMN VARIABLE)
# sets VARIABLE to the field, its words separated by one space ("" for -),
# and stops the configure on a target or a column that the table lacks.

set(QUORVIK_TARGETS_FILE ${CMAKE_CURRENT_LIST_DIR}/../targets.txt)

function(quorvik_target_rows result)
  file(STRINGS ${QUORVIK_TARGETS_FILE} lines REGEX "^[ \t]*[^# \t]")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# A row's fields as a list, trimmed.
function(quorvik_target_split line result)
  string(REPLACE "|" ";" fields "${line}")
  set(trimmed "")
  foreach(field IN LISTS fields)
    string(STRIP "${field}" field)
    string(REGEX REPLACE "[ \t]+" " " field "${field}")
    list(APPEND trimmed "${field}")
  endforeach()
  set(${result} "${trimmed}" PARENT_SCOPE)
endfunction()

function(quorvik_target_field target column result)
  quorvik_target_rows(rows)
  list(POP_FRONT rows header)
  quorvik_target_split("${header}" columns)
  list(FIND columns ${column} at)
  if(at LESS 0)
    message(FATAL_ERROR "${QUORVIK_TARGETS_FILE} has no column ${column}")
  endif()
  set(names "")
  foreach(row IN LISTS rows)
    quorvik_target_split("${row}" fields)
    list(GET fields 0 name)
    list(APPEND names ${name})
    if(name STREQUAL target)
      list(GET fields ${at} value)
      if(value STREQUAL "-")
        set(value "")
      endif()
      set(${result} "${value}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  list(JOIN names " " names)
  message(FATAL_ERROR "${QUORVIK_TARGETS_FILE} has no target '${target}' (it has: ${names}); set QUORVIK_TARGET to one of them")
endfunction()

# What every cross toolchain file of a target needs first: QUORVIK_TARGET,
# passed on to try_compile's projects, which read the file again. FILE
# names the toolchain file in the message of a configure without it.
macro(quorvik_toolchain_target file)
  if(NOT QUORVIK_TARGET)
    message(FATAL_ERROR "cmake/${file} needs QUORVIK_TARGET, a target of ${QUORVIK_TARGETS_FILE}")
  endif()
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVIK_TARGET)
endmacro()

# What every cross toolchain file sets for QUORVIK_TARGET: the system, the
# processor and Debian's cross compilers of its row, and a find root that
# searches SYSROOT alone for libraries, headers and packages, and never for
# programs.
macro(quorvik_cross_toolchain sysroot)
  quorvik_target_field(${QUORVIK_TARGET} prefix quorvik_cross_prefix)
  quorvik_target_field(${QUORVIK_TARGET} processor quorvik_cross_processor)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${quorvik_cross_processor})
  set(CMAKE_C_COMPILER ${quorvik_cross_prefix}-gcc)
  set(CMAKE_CXX_COMPILER ${quorvik_cross_prefix}-g++)
  set(CMAKE_FIND_ROOT_PATH ${sysroot})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()

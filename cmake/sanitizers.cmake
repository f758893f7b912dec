# SPDX-License-Identifier: MIT
# The sanitizer build: every program, the tool included, is built with
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer, and the
# first report ends the process. The fuzzer is built only when asked, and
# only with clang, whose libFuzzer it links.

option(QUORVIK_SANITIZE "Build every program with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVIK_BUILD_FUZZER "Build the libFuzzer target of the two composers (clang)" OFF)

set(QUORVIK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(QUORVIK_SANITIZE)
  add_compile_options(${QUORVIK_SANITIZER_FLAGS})
  add_link_options(${QUORVIK_SANITIZER_FLAGS})
  # The report options travel in the programs themselves.
  add_library(quorvik_sanitizer_options OBJECT tests/sanitizers/sanitizer_options.c)
  target_compile_options(quorvik_sanitizer_options PRIVATE ${QUORVIK_WARNINGS})
  link_libraries(quorvik_sanitizer_options)
endif()

if(QUORVIK_BUILD_FUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORVIK_BUILD_FUZZER needs clang: libFuzzer comes with it")
  endif()
  if(NOT QUORVIK_SANITIZE)
    message(FATAL_ERROR "QUORVIK_BUILD_FUZZER needs QUORVIK_SANITIZE: a finding is a sanitizer report or a failed check")
  endif()
endif()

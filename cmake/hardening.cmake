# SPDX-License-Identifier: MIT
# Hardening that costs nothing at run time, added only where the build's own
# flags leave it out. Each choice is made by a probe compiled and linked
# with the flags in force, the build type's and the toolchain's included, so
# that a firmware build's own choice, or its compiler's predefined one,
# always stands. Sets QUORVIK_HARDENING_COMPILE_OPTIONS, for the product's
# targets, and QUORVIK_HARDENING_LINK_OPTIONS, for every program.

include(CheckCXXSourceCompiles)

# The probes see the flags of this build type; without one, no build-type
# flags at all (try_compile would take Debug's).
if(CMAKE_BUILD_TYPE)
  set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
else()
  set(CMAKE_TRY_COMPILE_CONFIGURATION None)
endif()

# Probes run again on every configure: the flags may have changed.
function(quorvik_probe result source)
  unset(${result} CACHE)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${source}" ${result})
  set(${result} ${${result}} PARENT_SCOPE)
endfunction()

set(QUORVIK_HARDENING_COMPILE_OPTIONS "")
set(QUORVIK_HARDENING_LINK_OPTIONS "")
set(hardening_report "")

# _FORTIFY_SOURCE: only where neither the flags nor the compiler define it,
# and only in an optimised build, the only kind in which it checks
# anything. The sanitizers check the same calls themselves, and better.
quorvik_probe(QUORVIK_FORTIFY_MISSING [=[
#if defined(_FORTIFY_SOURCE) || !defined(__OPTIMIZE__)
#error _FORTIFY_SOURCE is set, or it would check nothing
#endif
int main() { return 0; }
]=])
if(QUORVIK_SANITIZE)
  list(APPEND hardening_report "no _FORTIFY_SOURCE: the sanitizers check instead")
elseif(QUORVIK_FORTIFY_MISSING)
  list(APPEND QUORVIK_HARDENING_COMPILE_OPTIONS -D_FORTIFY_SOURCE=2)
  list(APPEND hardening_report "_FORTIFY_SOURCE=2")
else()
  list(APPEND hardening_report "_FORTIFY_SOURCE: the build's own, or none unoptimised")
endif()

# The stack protector, only where the flags in force choose no level of
# their own: none that the compiler or the flags set (__SSP*__), and no
# -fno-stack-protector, which shows as -fstack-protector-strong put in front
# of the flags in force being overridden. It must also link: a C library
# built without SSP support has no __stack_chk_fail.
quorvik_probe(QUORVIK_STACK_PROTECTOR_UNSET [=[
#if defined(__SSP__) || defined(__SSP_STRONG__) || defined(__SSP_ALL__) || defined(__SSP_EXPLICIT__)
#error the flags in force choose a stack protector
#endif
int main() { return 0; }
]=])
set(stack_protected_source [=[
#ifndef __SSP_STRONG__
#error the flags in force turn the stack protector off
#endif
int main(int argc, char** argv)
{
    volatile char bytes[64];
    bytes[argc & 63] = argv[0][0];
    return bytes[0];
}
]=])
function(quorvik_probe_stack_protector)
  set(CMAKE_CXX_FLAGS "-fstack-protector-strong ${CMAKE_CXX_FLAGS}")
  quorvik_probe(QUORVIK_STACK_PROTECTOR_LINKS "${stack_protected_source}")
  set(QUORVIK_STACK_PROTECTOR_LINKS ${QUORVIK_STACK_PROTECTOR_LINKS} PARENT_SCOPE)
endfunction()
if(QUORVIK_STACK_PROTECTOR_UNSET)
  quorvik_probe_stack_protector()
endif()
if(QUORVIK_STACK_PROTECTOR_UNSET AND QUORVIK_STACK_PROTECTOR_LINKS)
  list(APPEND QUORVIK_HARDENING_COMPILE_OPTIONS -fstack-protector-strong)
  list(APPEND hardening_report "-fstack-protector-strong")
elseif(QUORVIK_STACK_PROTECTOR_UNSET)
  list(APPEND hardening_report "no stack protector: off in the build's flags, or it cannot link")
else()
  list(APPEND hardening_report "stack protector: the build's own")
endif()

# A non-executable stack. The MIPS toolchain marks the stack executable
# unless told otherwise; the tool uses no floating point, so the kernel's
# FPU emulator never needs it. -z noexecstack put in front of the flags in
# force is overridden only by a later -z execstack: then the build's choice
# stands. The probe reads the marking off the linked program.
function(quorvik_probe_stack_marking)
  set(QUORVIK_NOEXECSTACK_FREE OFF PARENT_SCOPE)
  if(NOT CMAKE_READELF)
    return()
  endif()
  set(CMAKE_CXX_FLAGS "-Wl,-z,noexecstack ${CMAKE_CXX_FLAGS}")
  set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/quorvik-stack-probe)
  file(WRITE ${probe_dir}/probe.cpp "int main() { return 0; }\n")
  try_compile(linked ${probe_dir}/build SOURCES ${probe_dir}/probe.cpp
    COPY_FILE ${probe_dir}/probe OUTPUT_VARIABLE output)
  if(NOT linked)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_READELF} -lW ${probe_dir}/probe
    OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  # No GNU_STACK header at all means an executable stack too.
  if(status EQUAL 0 AND headers MATCHES "GNU_STACK" AND NOT headers MATCHES "GNU_STACK[^\n]*RWE")
    set(QUORVIK_NOEXECSTACK_FREE ON PARENT_SCOPE)
  endif()
endfunction()
quorvik_probe_stack_marking()
if(QUORVIK_NOEXECSTACK_FREE)
  list(APPEND QUORVIK_HARDENING_LINK_OPTIONS -Wl,-z,noexecstack)
  list(APPEND hardening_report "-z noexecstack")
else()
  list(APPEND hardening_report "stack marking: the build's own")
endif()

list(JOIN hardening_report ", " hardening_report)
message(STATUS "quorvik hardening: ${hardening_report}")

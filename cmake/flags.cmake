# SPDX-License-Identifier: MIT
# Compiler and linker flags of the product. They come after the build's own
# flags and never replace them: warnings become errors only in the
# project's own checks (QUORVIK_WERROR), and hardening is added only where
# the build's flags leave it out (cmake/hardening.cmake).

set(QUORVIK_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wshadow $<$<BOOL:${QUORVIK_WERROR}>:-Werror>)

# No C++ runtime: no exceptions, no RTTI, no unwind tables.
function(quorvik_product_flags target)
  target_compile_options(${target} PRIVATE
    ${QUORVIK_WARNINGS}
    ${QUORVIK_HARDENING_COMPILE_OPTIONS}
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables
    -ffunction-sections -fdata-sections
    # Nothing is exported: a MIPS executable would list every global
    # function in its dynamic symbol table.
    -fvisibility=hidden
  )
endfunction()

# The binary must need the C library alone. Link-time optimisation folds
# the few small functions into one run, which on MIPS, where every call
# costs a GOT load, saves about a kilobyte of the device binary. It applies
# to every build type, none included.
include(CheckIPOSupported)
check_ipo_supported(RESULT QUORVIK_IPO_SUPPORTED OUTPUT ipo_output LANGUAGES C CXX)
function(quorvik_lean_link target)
  target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,--gc-sections -Wl,-O1)
  # The sanitizer build keeps every function as written, for its reports.
  if(QUORVIK_IPO_SUPPORTED AND NOT QUORVIK_SANITIZE)
    set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()

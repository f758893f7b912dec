# Compiler and linker flags of the product.

set(QUORVIK_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)

# Hardening that costs nothing at run time, and no C++ runtime: no
# exceptions, no RTTI, no unwind tables.
function(quorvik_product_flags target)
  target_compile_options(${target} PRIVATE
    ${QUORVIK_WARNINGS}
    -fstack-protector-strong
    # The sanitizers check the same calls themselves, and better.
    $<$<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<BOOL:${QUORVIK_SANITIZE}>>>:-D_FORTIFY_SOURCE=2>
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
# costs a GOT load, saves about a kilobyte of the device binary.
include(CheckIPOSupported)
check_ipo_supported(RESULT QUORVIK_IPO_SUPPORTED OUTPUT ipo_output LANGUAGES C CXX)
function(quorvik_lean_link target)
  target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,--gc-sections -Wl,-O1)
  # The sanitizer build keeps every function as written, for its reports.
  if(QUORVIK_IPO_SUPPORTED AND NOT QUORVIK_SANITIZE)
    set_target_properties(${target} PROPERTIES
      INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
      INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON
      INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON)
  endif()
endfunction()

# Compiler and linker flags of the product.

set(QUORVIK_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)

# Hardening that costs nothing at run time, and no C++ runtime: no
# exceptions, no RTTI, no unwind tables.
function(quorvik_product_flags target)
  target_compile_options(${target} PRIVATE
    ${QUORVIK_WARNINGS}
    -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables
    -ffunction-sections -fdata-sections
  )
endfunction()

# The binary must need the C library alone.
function(quorvik_lean_link target)
  target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,--gc-sections -Wl,-O1)
endfunction()

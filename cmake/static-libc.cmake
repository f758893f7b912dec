# SPDX-License-Identifier: MIT
# Shared by the static toolchain files: builds a static executable with the
# compilers named in CMAKE_C_COMPILER and CMAKE_CXX_COMPILER against another
# C library's headers (QUORVIK_LIBC_INCLUDE), start files and libc.a
# (QUORVIK_LIBC_LIB), and nothing of the compiler's own C library: no
# standard include directory, no default start file or library. The C++
# library's headers are the compiler's own; the tool needs nothing of its
# library. QUORVIK_LIBC_FLAGS go to every compile and link,
# QUORVIK_LIBC_LINK_FLAGS to every link.

foreach(file IN ITEMS ${QUORVIK_LIBC_INCLUDE}/features.h ${QUORVIK_LIBC_LIB}/libc.a ${QUORVIK_LIBC_LIB}/crt1.o)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: ${QUORVIK_LIBC_SETUP}")
  endif()
endforeach()

function(quorvik_compiler_file compiler name result)
  execute_process(COMMAND ${compiler} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${result} ${path} PARENT_SCOPE)
endfunction()

# The compiler's own C++ header directories, in its order.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
  OUTPUT_QUIET ERROR_VARIABLE search COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE ".*#include <...> search starts here:\n" "" search "${search}")
string(REGEX REPLACE "End of search list.*" "" search "${search}")
string(REGEX REPLACE "[ \n]+" ";" search "${search}")
set(cxx_includes "")
foreach(directory IN LISTS search)
  if(directory MATCHES "/c\\+\\+/")
    get_filename_component(directory ${directory} REALPATH)
    string(APPEND cxx_includes " -isystem ${directory}")
  endif()
endforeach()

# The C++ library's headers test glibc's version with __GLIBC_PREREQ. A C
# library that does not define it (musl) is no glibc of any version.
file(STRINGS ${QUORVIK_LIBC_INCLUDE}/features.h glibc_prereq REGEX "define[ \t]+__GLIBC_PREREQ")
if(NOT glibc_prereq)
  string(APPEND QUORVIK_LIBC_FLAGS " '-D__GLIBC_PREREQ(major,minor)=0'")
endif()

quorvik_compiler_file(${CMAKE_C_COMPILER} include compiler_include)
quorvik_compiler_file(${CMAKE_C_COMPILER} crtbeginT.o crt_begin)
quorvik_compiler_file(${CMAKE_C_COMPILER} crtend.o crt_end)

set(libc_includes "-nostdinc -isystem ${QUORVIK_LIBC_INCLUDE} -isystem ${compiler_include}")
set(CMAKE_C_FLAGS_INIT "${QUORVIK_LIBC_FLAGS} -fno-pie ${libc_includes}")
set(CMAKE_CXX_FLAGS_INIT "${QUORVIK_LIBC_FLAGS} -fno-pie${cxx_includes} ${libc_includes}")

set(lib ${QUORVIK_LIBC_LIB})
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "${QUORVIK_LIBC_LINK_FLAGS} -static -no-pie -nostdlib -L${lib} ${lib}/crt1.o ${lib}/crti.o ${crt_begin}")
# The C library and the closing start files end every link, the compiler
# checks' own included.
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_LINK_EXECUTABLE "<CMAKE_${language}_COMPILER> <FLAGS> <CMAKE_${language}_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES> -Wl,--start-group -lc -lgcc -lgcc_eh -Wl,--end-group ${crt_end} ${lib}/crtn.o")
endforeach()

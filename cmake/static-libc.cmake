# SPDX-License-Identifier: MIT
# Shared by the static toolchain files: builds a static executable with the
# compilers named in CMAKE_C_COMPILER and CMAKE_CXX_COMPILER against another
# C library's headers (QUORVIK_LIBC_INCLUDE), start files and libc.a
# (QUORVIK_LIBC_LIB), and nothing of the compiler's own C library: no
# standard include directory, no default start file or library. The C++
# library's headers are the compiler's own; the tool needs nothing of its
# library. QUORVIK_LIBC_FLAGS go to every compile and link,
# QUORVIK_LIBC_LINK_FLAGS to every link. With QUORVIK_LIBC_CXX (a sysroot
# that has its own C++ library, libgcc and start files: the router's tools,
# scripts/parts/tools), C++ takes that library's headers and links it, and
# every link takes that libgcc and those start files.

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

set(cxx_includes "")
set(cxx_libraries "")
if(QUORVIK_LIBC_CXX)
  # The sysroot's own C++ headers: the library's, its target's, and the
  # deprecated ones, as the compiler orders its own.
  file(GLOB cxx_root LIST_DIRECTORIES true ${QUORVIK_LIBC_CXX}/include/c++/*)
  file(GLOB cxx_target LIST_DIRECTORIES true ${cxx_root}/*-linux-*)
  if(NOT cxx_root OR NOT cxx_target)
    message(FATAL_ERROR "${QUORVIK_LIBC_CXX} has no C++ library headers: ${QUORVIK_LIBC_SETUP}")
  endif()
  set(cxx_includes " -nostdinc++ -isystem ${cxx_root} -isystem ${cxx_target} -isystem ${cxx_root}/backward")
  set(cxx_libraries "-lstdc++ -lm")
else()
  # The compiler's own C++ header directories, in its order.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
    OUTPUT_QUIET ERROR_VARIABLE search COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE ".*#include <...> search starts here:\n" "" search "${search}")
  string(REGEX REPLACE "End of search list.*" "" search "${search}")
  string(REGEX REPLACE "[ \n]+" ";" search "${search}")
  foreach(directory IN LISTS search)
    if(directory MATCHES "/c\\+\\+/")
      get_filename_component(directory ${directory} REALPATH)
      string(APPEND cxx_includes " -isystem ${directory}")
    endif()
  endforeach()
endif()

# The C++ library's headers test glibc's version with __GLIBC_PREREQ. A C
# library that does not define it (musl) is no glibc of any version.
file(STRINGS ${QUORVIK_LIBC_INCLUDE}/features.h glibc_prereq REGEX "define[ \t]+__GLIBC_PREREQ")
if(NOT glibc_prereq)
  string(APPEND QUORVIK_LIBC_FLAGS " '-D__GLIBC_PREREQ(major,minor)=0'")
endif()

quorvik_compiler_file(${CMAKE_C_COMPILER} include compiler_include)
if(QUORVIK_LIBC_CXX)
  set(crt_begin ${QUORVIK_LIBC_LIB}/crtbeginT.o)
  set(crt_end ${QUORVIK_LIBC_LIB}/crtend.o)
else()
  quorvik_compiler_file(${CMAKE_C_COMPILER} crtbeginT.o crt_begin)
  quorvik_compiler_file(${CMAKE_C_COMPILER} crtend.o crt_end)
endif()

set(libc_includes "-nostdinc -isystem ${QUORVIK_LIBC_INCLUDE} -isystem ${compiler_include}")
set(CMAKE_C_FLAGS_INIT "${QUORVIK_LIBC_FLAGS} -fno-pie ${libc_includes}")
set(CMAKE_CXX_FLAGS_INIT "${QUORVIK_LIBC_FLAGS} -fno-pie${cxx_includes} ${libc_includes}")

set(lib ${QUORVIK_LIBC_LIB})
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "${QUORVIK_LIBC_LINK_FLAGS} -static -no-pie -nostdlib -L${lib} ${lib}/crt1.o ${lib}/crti.o ${crt_begin}")
# The C library and the closing start files end every link, the compiler
# checks' own included; the C++ library ends a C++ one before them. The
# sysroot's folder comes first, so that its libgcc is taken before the
# compiler's.
set(CMAKE_C_LINK_EXECUTABLE "<CMAKE_C_COMPILER> <FLAGS> <CMAKE_C_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES> -Wl,--start-group -lc -lgcc -lgcc_eh -Wl,--end-group ${crt_end} ${lib}/crtn.o")
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES> ${cxx_libraries} -Wl,--start-group -lc -lgcc -lgcc_eh -Wl,--end-group ${crt_end} ${lib}/crtn.o")

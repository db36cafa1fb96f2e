# Compiles through ccache when it is installed, so that a clean build (a fresh
# clone in CI, another worktree) reuses the objects any earlier build made.
#
#   -DVIMBO_CCACHE=OFF            compile without the cache
#   -DVIMBO_CCACHE_MAXSIZE=2G     another size bound than ccache's own (5 GB
#                                 unless its configuration says otherwise)
#
# The cache lives where ccache keeps it (~/.cache/ccache, or $CCACHE_DIR):
# never inside the source tree, so a new clone finds it. A launcher given by
# the caller (-DCMAKE_CXX_COMPILER_LAUNCHER=..., or the environment variable of
# that name) is kept as it is.
option(VIMBO_CCACHE "Compile through ccache when it is installed" ON)
set(VIMBO_CCACHE_MAXSIZE "" CACHE STRING "Size bound of the compiler cache (empty: ccache's own)")

# Paths in the debug information are written relative to the source root, so
# an object compiled in one folder is the same as in another, and ccache
# hashes the mapped build folder rather than the absolute one.
add_compile_options("-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.")

if(NOT VIMBO_CCACHE)
  return()
endif()
find_program(VIMBO_CCACHE_PROGRAM ccache)
if(NOT VIMBO_CCACHE_PROGRAM)
  message(STATUS "ccache not found: compiling without a cache")
  return()
endif()

# With the source root as base folder ccache hashes the paths below it as
# relative paths, so clones in different folders share their entries.
set(launcher /usr/bin/env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}")
# Precompiled headers are cached only with these: the time macros and the
# definitions made before the header cannot be checked through them, and the
# header is always newer than the sources that use it.
if(VIMBO_PCH)
  list(APPEND launcher "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
endif()
if(VIMBO_CCACHE_MAXSIZE)
  list(APPEND launcher "CCACHE_MAXSIZE=${VIMBO_CCACHE_MAXSIZE}")
endif()
list(APPEND launcher "${VIMBO_CCACHE_PROGRAM}")

foreach(lang C CXX)
  if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
    set(CMAKE_${lang}_COMPILER_LAUNCHER "${launcher}")
  endif()
endforeach()
message(STATUS "Compiler launcher: ${CMAKE_CXX_COMPILER_LAUNCHER}")

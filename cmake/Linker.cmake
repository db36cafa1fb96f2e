# Links with LLVM's lld when it is installed: on the sanitized test programs
# it takes about half the time of the default linker. -DVIMBO_LLD=OFF keeps
# the default one.
option(VIMBO_LLD "Link with lld when it is installed" ON)
if(VIMBO_LLD)
  find_program(VIMBO_LLD_PROGRAM ld.lld)
  if(VIMBO_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "lld not found: linking with the default linker")
  endif()
endif()

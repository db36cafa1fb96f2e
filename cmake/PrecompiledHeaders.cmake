# Precompiles the headers that nearly every source of a library reads (the
# standard containers, the dynamic value, the log, the run loop, the toolkit's
# view), so each source does not parse them again. -DVIMBO_PCH=OFF turns it off.
#
# The headers are named by their path below the source root, so the
# precompiled header's text is the same in every clone and the compiler cache
# can serve it (the cache needs the sloppiness set in CompilerCache.cmake).
option(VIMBO_PCH "Precompile the common headers of the libraries" ON)

function(vimbo_precompile_headers target)
  if(VIMBO_PCH)
    target_precompile_headers(${target} PRIVATE
      <functional> <map> <memory> <optional> <string> <string_view> <vector>
      <platform/log/log.h> <platform/runtime/run_loop.h> <platform/value/value.h> <platform/ui/view.h>)
  endif()
endfunction()

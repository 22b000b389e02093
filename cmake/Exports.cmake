# A platform library's export mark (host/ declarations) is dllexport while the library builds
# (DEFINE given, e.g. DORV_CORE_BUILD) and dllimport for its users on Windows. The rest of a
# platform library is exported as it is visible on Linux, for the tests that reach inside.
function(dorv_platform_exports target)
  if(ARGN)
    target_compile_definitions(${target} PRIVATE ${ARGN})
  endif()
  if(DORV_WINDOWS)
    # Not the compiler's runtime that each module links statically.
    target_link_options(${target} PRIVATE -Wl,--export-all-symbols,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a:libwinpthread.a:libpthread.a)
  endif()
endfunction()

# The Windows test suite under Wine: a prefix of its own in the build folder, made once before
# any test program runs (a new prefix takes seconds), and quiet Wine diagnostics.

set(DORV_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
# Test programs that link the sibling plug-in find its DLL in the plug-in folder.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${DORV_WINEPREFIX} WINEDEBUG=-all
                                  WINEPATH=Z:${DORV_PLUGIN_DIR} ${DORV_WINE})
add_custom_command(OUTPUT ${DORV_WINEPREFIX}/system.reg
                   COMMAND env WINEPREFIX=${DORV_WINEPREFIX} WINEDEBUG=-all ${DORV_WINE} wineboot -i
                   COMMENT "Making the Wine prefix for the tests")
add_custom_target(dorv_wineprefix DEPENDS ${DORV_WINEPREFIX}/system.reg)

# Every test program of FOLDER waits for the prefix (their tests are listed at build time).
function(dorv_windows_tests_need_prefix folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      add_dependencies(${target} dorv_wineprefix)
    endif()
  endforeach()
endfunction()

# Tests that need a PNG library say so in their name ("...Png...") and are left out here.
set(DORV_WINDOWS_TEST_FILTER "-*Png*")
function(gtest_discover_tests target)
  _gtest_discover_tests(${target} ${ARGN} TEST_FILTER ${DORV_WINDOWS_TEST_FILTER})
endfunction()

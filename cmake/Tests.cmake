# One test program in one call: its sources, what it links besides GoogleTest, compile
# definitions, targets it needs built first, warnings, and its tests discovered for ctest.
#
#   dorv_test(hoops_tests SOURCES SegmentTest.cpp ... LIBS dorv_hoops
#             DEFINES DORV_TESTDATA="..." DEPENDS plugin-host SUPPRESS mesa DISCOVERY_TIMEOUT 60 TIMEOUT 120)
#
# SUPPRESS names the leak suppressions the sanitizer build needs for a library that keeps
# memory until exit: mesa (Mesa and fontconfig) or assimp (the import library, and Mesa).
# TIMEOUT is each test's own limit in seconds.
function(dorv_test target)
  cmake_parse_arguments(T "" "SUPPRESS;DISCOVERY_TIMEOUT;TIMEOUT" "SOURCES;LIBS;DEFINES;DEPENDS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dorv_test(${target}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(T_DEFINES)
    target_compile_definitions(${target} PRIVATE ${T_DEFINES})
  endif()
  if(T_DEPENDS)
    add_dependencies(${target} ${T_DEPENDS})
  endif()
  dorv_warnings(${target})
  set(discover NO_PRETTY_VALUES)
  if(T_DISCOVERY_TIMEOUT)
    list(APPEND discover DISCOVERY_TIMEOUT ${T_DISCOVERY_TIMEOUT})
  endif()
  set(properties)
  if(T_TIMEOUT)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_SUPPRESS)
    list(APPEND properties ENVIRONMENT
         "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/${T_SUPPRESS}.lsan.supp")
  endif()
  if(properties)
    list(APPEND discover PROPERTIES ${properties})
  endif()
  gtest_discover_tests(${target} ${discover})
endfunction()

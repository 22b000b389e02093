# What the Windows build adds: header-only packages of the build machine, and GoogleTest built
# from Debian's sources with the cross compiler.

# nlohmann-json is headers only: its headers are staged on their own (not the whole of
# /usr/include, which is the build machine's C library) behind a package of the same name.
set(DORV_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
file(COPY /usr/include/nlohmann DESTINATION ${DORV_HOST_HEADERS}/include)
file(WRITE ${DORV_HOST_HEADERS}/nlohmann_json/nlohmann_jsonConfigVersion.cmake
     "include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)\n")
file(WRITE ${DORV_HOST_HEADERS}/nlohmann_json/nlohmann_jsonConfig.cmake [=[
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/../include)
endif()
]=])
set(nlohmann_json_DIR ${DORV_HOST_HEADERS}/nlohmann_json CACHE PATH "" FORCE)
if(DORV_BUILD_TESTS)
  set(DORV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${DORV_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

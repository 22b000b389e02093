# Cross build for 64-bit Windows with Debian's mingw-w64, posix threading variant (the win32
# variant of g++ 12 has no std::mutex). Tests run under Wine:
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DORV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DORV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DORV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DORV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DORV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime goes into every module (libgcc, libstdc++ and winpthread, which g++
# links by itself), so that nothing but system DLLs and our own are needed at run time. -static
# makes the driver link every -l archive statically; our own DLLs are linked by the full path of
# their import libraries and stay DLLs.
set(DORV_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${DORV_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${DORV_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${DORV_MINGW_STATIC_RUNTIME}")

find_program(DORV_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(DORV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DORV_WINE})
endif()

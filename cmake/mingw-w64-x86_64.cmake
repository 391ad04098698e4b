# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64). The posix
# thread model gives std::thread and std::mutex; everything is linked statically, so the
# programs run from a USB stick with no DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib from libz.a, not from its DLL's import library, which FindZLIB would take first.
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs (GoogleTest discovery included) run under Wine when it is there.
find_program(ROMWRITER_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ROMWRITER_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ROMWRITER_WINE64})
endif()

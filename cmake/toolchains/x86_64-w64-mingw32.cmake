# 64-bit Windows, built by Debian's mingw-w64 cross compiler in its POSIX
# threads flavour (g++-mingw-w64-x86-64-posix, for std::thread) and run here
# under wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program and orrery.dll are linked whole: libstdc++, libgcc and
# winpthread inside the .exe or .dll, so that it runs on a bare Windows (and
# under wine) with no DLL beside it but the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# The host's header-only libraries (JSON, CLI11) are taken by their own
# directories in the top-level CMakeLists.txt, not by their packages.

# GoogleTest has no Windows build among the host's packages; it is compiled
# from Debian's sources with this toolchain instead.
set(CMAKE_PROJECT_TOP_LEVEL_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../googletest-from-source.cmake)

# Test programs, and the programs the tests start, run under wine, in a wine
# prefix of the build's own (cmake/wine-run.sh; the top-level CMakeLists
# makes it ready once, at configure time).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)

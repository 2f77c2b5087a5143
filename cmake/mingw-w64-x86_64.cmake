# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads).
# CRATEWRIGHT_WINDOWS_DEPS names the folder where libzip and libdeflate were
# built for Windows, with the header-only libraries beside them (see scripts/windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CRATEWRIGHT_WINDOWS_DEPS "" CACHE PATH "Where libzip and libdeflate were built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CRATEWRIGHT_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CRATEWRIGHT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks only at the Windows libraries, never at the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${CRATEWRIGHT_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(nlohmann_json_DIR "${CRATEWRIGHT_WINDOWS_DEPS}/share/cmake/nlohmann_json")
set(doctest_DIR "${CRATEWRIGHT_WINDOWS_DEPS}/lib/cmake/doctest")

# The programs carry zlib inside, as they do the C++ runtime.
set(ZLIB_USE_STATIC_LIBS ON)

# Tests run under Wine, through a wrapper that gives it a locale of its own
# (the top-level CMakeLists.txt writes it as wine-utf8 into the build folder).
find_program(WINE_PROGRAM NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)

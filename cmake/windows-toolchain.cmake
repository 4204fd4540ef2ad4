# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX thread variant, for std::thread
# and std::mutex). The static libraries built by scripts/windows-libs live in a prefix outside the
# clone: pass it as -DORVANE_WINDOWS_LIBS=… or in the environment variable of the same name.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_TRIPLE}-windres)

if(NOT ORVANE_WINDOWS_LIBS AND DEFINED ENV{ORVANE_WINDOWS_LIBS})
  set(ORVANE_WINDOWS_LIBS $ENV{ORVANE_WINDOWS_LIBS})
endif()
# try_compile projects read this file again; they get the prefix passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANE_WINDOWS_LIBS)

# Headers and libraries come only from the Windows sysroot and our prefix; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_TRIPLE} ${ORVANE_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the Windows .pc files (ours merge their private libraries: all is static).
set(ENV{PKG_CONFIG_LIBDIR} "${ORVANE_WINDOWS_LIBS}/lib/pkgconfig:${ORVANE_WINDOWS_LIBS}/share/pkgconfig:/usr/${ORVANE_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs carry their C and C++ runtimes, so nothing but system DLLs is needed beside them.
# The sysroot's zlib also has an import library for a DLL we don't ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# ctest and try_run start the programs under Wine.
find_program(ORVANE_WINE wine)
if(ORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_WINE})
endif()

# What both Windows targets share; the target's file sets CMAKE_SYSTEM_PROCESSOR first. Debian's
# MinGW-w64 in its POSIX-thread variant, whose standard library has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(K3_MINGW_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${K3_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${K3_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${K3_MINGW_TRIPLET}-windres)
# K3_WINDOWS_DEPS: where scripts/build-windows installed the libraries built for this target.
set(CMAKE_FIND_ROOT_PATH /usr/${K3_MINGW_TRIPLET} ${K3_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for this target's libraries only, never for the build machine's. (The
# compiler checks read this file again without K3_WINDOWS_DEPS, in the same process.)
if(K3_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${K3_WINDOWS_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
# One file a program: the C and C++ runtimes and the thread library linked in, no DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

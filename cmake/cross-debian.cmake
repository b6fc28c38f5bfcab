# Shared part of the cross builds with Debian's cross compilers and the
# target's multiarch libraries (dpkg --add-architecture): VX_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR are set by the toolchain file that includes this.
# Programs built for the target run under qemu-user
# (CMAKE_CROSSCOMPILING_EMULATOR), which finds the target's libc in the
# multiarch directories without -L.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VX_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VX_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${VX_EMULATOR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config reads the target's .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VX_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# Debian's arm64, cross-built with Debian's cross compiler, against arm64
# libraries installed through dpkg multiarch; linked statically so that
# qemu-user runs the tests without an arm64 root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The architecture's name in Debian, for the package.
set(ZAVILTOR_DEBIAN_ARCH arm64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(NOT DEFINED ZAVILTOR_STATIC_LINK)
    set(ZAVILTOR_STATIC_LINK ON)
endif()

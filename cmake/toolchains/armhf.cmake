# Debian's armhf, cross-built with Debian's cross compiler, against armhf
# libraries installed through dpkg multiarch; linked statically so that
# qemu-user runs the tests without an armhf root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
# The architecture's name in Debian, for the package.
set(ZAVILTOR_DEBIAN_ARCH armhf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(NOT DEFINED ZAVILTOR_STATIC_LINK)
    set(ZAVILTOR_STATIC_LINK ON)
endif()

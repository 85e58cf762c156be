# What the Debian cross builds share (cmake/toolchains/arm64.cmake and
# armhf.cmake set ZAVILTOR_TRIPLET, ZAVILTOR_QEMU and the architecture's names
# first): Debian's cross compiler, the architecture's libraries from dpkg
# multiarch, and static linking by default, so that qemu-user runs the tests
# without a root of that architecture.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZAVILTOR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZAVILTOR_TRIPLET}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAVILTOR_QEMU})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${ZAVILTOR_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(NOT DEFINED ZAVILTOR_STATIC_LINK)
    set(ZAVILTOR_STATIC_LINK ON)
endif()

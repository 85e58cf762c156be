# Debian's armhf, cross-built (see debian-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR arm)
# The architecture's name in Debian, for the package.
set(ZAVILTOR_DEBIAN_ARCH armhf)
set(ZAVILTOR_TRIPLET arm-linux-gnueabihf)
set(ZAVILTOR_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# Debian's armhf, cross-built (see debian-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ZAVILTOR_TRIPLET arm-linux-gnueabihf)
set(ZAVILTOR_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

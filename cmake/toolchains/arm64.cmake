# Debian's arm64, cross-built (see debian-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZAVILTOR_TRIPLET aarch64-linux-gnu)
set(ZAVILTOR_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

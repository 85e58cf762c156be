# Debian's i386, built by the machine's g++ with -m32 against i386 libraries
# installed through dpkg multiarch; linked statically, so the tests run on an
# amd64 kernel as they are. The compiler looks for i386 headers (gmp.h among
# them) first; the kernel's asm headers, which serve both, come last.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_CXX_FLAGS_INIT "-m32 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
if(NOT DEFINED ZAVILTOR_STATIC_LINK)
    set(ZAVILTOR_STATIC_LINK ON)
endif()

# The Debian package: cpack -G DEB in a build configured by the "debian"
# preset (CMakePresets.json), which scripts/package.sh uses.
set(CPACK_PACKAGE_NAME zaviltor)
set(CPACK_PACKAGE_VENDOR "The Zaviltor developers")
set(CPACK_PACKAGE_CONTACT "The Zaviltor developers <maintainers@zaviltor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "game of diluting a fictional acid 7:3 before it explodes")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
"A small desktop game for one player, with Czech texts. You are handed an
amount of a fictional acid and must type the amount of water that dilutes
it in the ratio of 7 parts water to 3 parts acid. Within 5 % of the right
amount you succeed; any other amount makes the mixture explode. The fifth
explosion ends the game.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fonts and Qt's platform plugins are loaded at run time, so
# dpkg-shlibdeps cannot see them. Tahoma's stand-in is preferred, and DejaVu
# Sans, wider but still fitting, stands in where it is missing (Debian
# testing has no fonts-wine while wine is out of it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine | fonts-dejavu-core, fonts-texgyre")
# The window reaches Qt's Wayland connection through Qt's private platform
# interface, whose binary interface holds for one Qt version alone: the
# package depends on the version it was built with, through the virtual
# package Debian's Qt provides for it (qt6-base-private-abi from Qt 6.8 on,
# qt6-base-abi before).
execute_process(COMMAND dpkg-query -W "-f=\${Provides}\n" "libqt6core6*"
    OUTPUT_VARIABLE qt_provides ERROR_QUIET)
string(REGEX MATCH "qt6-base(-private)?-abi \\(= [^)]+\\)" qt_abi "${qt_provides}")
if(qt_abi)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${qt_abi}")
else()
    message(WARNING "no installed Qt names its private ABI: the package does not depend on it")
endif()
# Wayland's platform plugin, and Qt's own texts (context menus) in Czech.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A cross build (cmake/toolchains) is packaged for its own architecture.
if(ZAVILTOR_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZAVILTOR_DEBIAN_ARCH})
endif()

include(CPack)

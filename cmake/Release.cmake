# The release: its version and its date, written here alone. The game's
# --version, its help, the manual pages, the AppStream metadata and the tests
# take them from here, and debian/changelog follows: its newest entry's
# upstream version is this one (scripts/package.sh checks). The commit that
# changes this file is the release; the commits after it build snapshots
# (cmake/Version.cmake).
set(ZAVILTOR_RELEASE_VERSION 1.1.1)
set(ZAVILTOR_RELEASE_DATE 2027-01-02)

if(NOT ZAVILTOR_RELEASE_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "cmake/Release.cmake: the version ${ZAVILTOR_RELEASE_VERSION} is not MAJOR.MINOR.PATCH")
endif()
# An ISO 8601 calendar date, as AppStream, GLib and man read it.
if(NOT ZAVILTOR_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$")
    message(FATAL_ERROR "cmake/Release.cmake: the date ${ZAVILTOR_RELEASE_DATE} is not YYYY-MM-DD")
endif()

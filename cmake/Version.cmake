# The version of this tree, ZAVILTOR_VERSION: the release's
# (cmake/Release.cmake) where the tree is the release's commit, and a
# snapshot after it, RELEASE+gitN.gHASH, N the commits since the release's and
# HASH the tree's commit, with ".dirty" where the work tree differs from it.
# A tree without git (a release tarball, a copy) says its version in
# .tarball-version, which scripts/release-tarball.sh and
# scripts/release-tree.sh write; without either, it is the release.
#
# Included by CMakeLists.txt. Run as a script, it prints the version for the
# scripts: cmake -P cmake/Version.cmake, with -DZAVILTOR_PRINT=release the
# release's, with -DZAVILTOR_PRINT=date its date; with
# -DZAVILTOR_COMMIT=REV the version of that commit of the repository the
# script stands in.
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_policy(VERSION 3.25)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Release.cmake)
get_filename_component(tree ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

set(ZAVILTOR_VERSION ${ZAVILTOR_RELEASE_VERSION})
find_program(ZAVILTOR_GIT git)
if(NOT ZAVILTOR_COMMIT AND EXISTS ${tree}/.tarball-version)
    file(STRINGS ${tree}/.tarball-version ZAVILTOR_VERSION LIMIT_COUNT 1)
elseif(EXISTS ${tree}/.git AND ZAVILTOR_GIT)
    # A commit asked for is taken as it is; the work tree's may differ from
    # its own.
    set(commit HEAD)
    if(ZAVILTOR_COMMIT)
        set(commit ${ZAVILTOR_COMMIT})
    endif()
    execute_process(COMMAND ${ZAVILTOR_GIT} log -1 --format=%H ${commit} -- cmake/Release.cmake
                    WORKING_DIRECTORY ${tree} OUTPUT_VARIABLE releaseCommit
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(NOT failed AND releaseCommit)
        execute_process(COMMAND ${ZAVILTOR_GIT} rev-list --count ${releaseCommit}..${commit}
                        WORKING_DIRECTORY ${tree} OUTPUT_VARIABLE since OUTPUT_STRIP_TRAILING_WHITESPACE)
        execute_process(COMMAND ${ZAVILTOR_GIT} rev-parse --short=7 ${commit}
                        WORKING_DIRECTORY ${tree} OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(changed "")
        if(NOT ZAVILTOR_COMMIT)
            execute_process(COMMAND ${ZAVILTOR_GIT} status --porcelain --untracked-files=normal
                            WORKING_DIRECTORY ${tree} OUTPUT_VARIABLE changed)
        endif()
        if(since GREATER 0 OR changed)
            set(ZAVILTOR_VERSION "${ZAVILTOR_RELEASE_VERSION}+git${since}.g${hash}")
            if(changed)
                string(APPEND ZAVILTOR_VERSION ".dirty")
            endif()
        endif()
    endif()
endif()
if(NOT ZAVILTOR_VERSION MATCHES "^${ZAVILTOR_RELEASE_VERSION}(\\+git[0-9]+\\.g[0-9a-f]+(\\.dirty)?)?$")
    message(FATAL_ERROR "the tree's version '${ZAVILTOR_VERSION}' is neither release "
                        "${ZAVILTOR_RELEASE_VERSION}'s nor a snapshot after it")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    set(printed ${ZAVILTOR_VERSION})
    if(ZAVILTOR_PRINT STREQUAL "date")
        set(printed ${ZAVILTOR_RELEASE_DATE})
    elseif(ZAVILTOR_PRINT STREQUAL "release")
        set(printed ${ZAVILTOR_RELEASE_VERSION})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${printed})
endif()

# SPDX-License-Identifier: MIT
# GoogleTest built for the target from Debian's sources (package googletest), for cross builds,
# where the build machine's libgtest is of the wrong kind. find_package(GTest) then finds these.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KORVENA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
    if(TARGET ${library} AND NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
    endif()
endforeach()
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
    "# GoogleTest comes from the project's own build of its sources.\nset(GTest_FOUND TRUE)\n")

# SPDX-License-Identifier: MIT
# In a cross build the header-only library comes from the build machine's Debian packages
# (nlohmann-json3-dev). Its target would put all of /usr/include on the include
# path, where the build machine's C library headers would shadow the target's; so a folder in
# the build tree links just its own header folder, and find_package() finds the target on it.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})

# host_header_library(PACKAGE TARGET CONFIG-FOLDER HEADER-FOLDER...)
function(host_header_library package target config_folder)
    foreach(folder ${ARGN})
        if(NOT EXISTS /usr/include/${folder})
            message(FATAL_ERROR "/usr/include/${folder} is missing: install the ${package} headers")
        endif()
        file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
    endforeach()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
    string(TOLOWER ${package} name)
    file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config.cmake
        "# Targets made by the project for its cross build.\n")
    file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config-version.cmake
        "include(${config_folder}/${package}ConfigVersion.cmake)\n")
endfunction()

host_header_library(nlohmann_json nlohmann_json::nlohmann_json /usr/share/cmake/nlohmann_json nlohmann)

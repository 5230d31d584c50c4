# SPDX-License-Identifier: MIT
# Read by cpack. Each package's description starts with its own synopsis; with the project's
# summary left at CPack's default, CPack puts no common first line in front of both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")

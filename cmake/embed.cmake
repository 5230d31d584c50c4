# SPDX-License-Identifier: MIT
# Writes a C++ source holding a file's bytes: cmake -DINPUT=file -DOUTPUT=file.cpp
# -DNAME=symbol -P embed.cmake. The symbol is `extern const unsigned char NAME[]` of the file's size
# plus a terminating NUL, in namespace korvena, and NAME_size its size without it.
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
get_filename_component(input_name ${INPUT} NAME)
file(WRITE ${OUTPUT}.tmp "// Generated from ${input_name}; do not edit.\n#include <cstddef>\n\n"
    "namespace korvena {\nextern const unsigned char ${NAME}[];\nextern const std::size_t ${NAME}_size;\n"
    "const unsigned char ${NAME}[] = {\n${bytes}0x00};\nconst std::size_t ${NAME}_size = ${size};\n}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)

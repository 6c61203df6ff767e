# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DINPUT=FILE -DOUTPUT=HEADER -DNAME=NAME -P png_header.cmake: HEADER declares the bytes of
# FILE as `inline constexpr unsigned char NAME[]`.
file(READ ${INPUT} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(source ${INPUT} NAME)
file(WRITE ${OUTPUT}.new "// Made at build time from ${source}.\n#pragma once\n\n"
     "inline constexpr unsigned char ${NAME}[] = {\n    ${bytes}\n};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})

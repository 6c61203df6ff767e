# SPDX-License-Identifier: GPL-3.0-or-later
# The icon's pictures, rendered from its drawings with rsvg-convert (Debian's librsvg2-bin): below
# 48 pixels the flame alone (combustion-small.svg), from 48 up the flame over CxHy (combustion.svg).
find_program(COMBUSTION_RSVG_CONVERT rsvg-convert)
set(COMBUSTION_ICON_DRAWING ${CMAKE_CURRENT_LIST_DIR}/combustion.svg)
set(COMBUSTION_ICON_SMALL_DRAWING ${CMAKE_CURRENT_LIST_DIR}/combustion-small.svg)

# combustion_icon_png(SIZE OUTPUT): a build rule that makes OUTPUT, the icon SIZE pixels square.
function(combustion_icon_png size output)
  if(NOT COMBUSTION_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found: the icon is drawn with it (install librsvg2-bin)")
  endif()
  if(size LESS 48)
    set(drawing ${COMBUSTION_ICON_SMALL_DRAWING})
  else()
    set(drawing ${COMBUSTION_ICON_DRAWING})
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${COMBUSTION_RSVG_CONVERT} --width ${size} --height ${size} --output ${output} ${drawing}
    DEPENDS ${drawing}
    VERBATIM)
endfunction()

# combustion_icon_header(SIZE HEADER NAME): a build rule that makes HEADER, a C++ header holding
# the SIZE-pixel icon's PNG file as the byte array NAME, for a program that shows it itself.
function(combustion_icon_header size header name)
  get_filename_component(folder ${header} DIRECTORY)
  set(png ${folder}/${name}.png)
  combustion_icon_png(${size} ${png})
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${png} -DOUTPUT=${header} -DNAME=${name}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/png_header.cmake
    DEPENDS ${png} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/png_header.cmake
    VERBATIM)
endfunction()

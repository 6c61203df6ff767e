# SPDX-License-Identifier: GPL-3.0-or-later
# The front ends and the parts of the platform they share. A front end is a folder of
# src/console/platform/ that makes the library combustion_<name> and registers itself there with
# one function, `FrontEnd <name>FrontEnd()` (console/platform/front_end.h); its tests are in the
# same folder under tests/, its tools under tools/<name>/.

# combustion_front_end(NAME [DESCRIPTION DEFAULT]): the front end's option, COMBUSTION_<NAME>_HOST
# (none for a front end that is always built), and its folder when it is built. A macro, so that
# what the folder sets in its parent scope reaches the top.
macro(combustion_front_end front_end_name)
  set(front_end_built ON)
  if(${ARGC} GREATER 1)
    string(TOUPPER ${front_end_name} front_end_upper)
    option(COMBUSTION_${front_end_upper}_HOST "${ARGV1}" ${ARGV2})
    set(front_end_built ${COMBUSTION_${front_end_upper}_HOST})
  endif()
  if(front_end_built)
    add_subdirectory(src/console/platform/${front_end_name})
    if(NOT TARGET combustion_${front_end_name})
      message(FATAL_ERROR "src/console/platform/${front_end_name} makes no library combustion_${front_end_name}")
    endif()
    set_property(GLOBAL APPEND PROPERTY COMBUSTION_FRONT_ENDS ${front_end_name})
  endif()
endmacro()

# combustion_standard_streams(NAME): the front end NAME brings the standard streams of the build's
# programs, `std::unique_ptr<StandardStreams> <NAME>StandardStreams(const FrontEndRequest&)`, in
# place of the process's own (the shared part posix), and the store of the teacher's record,
# `std::unique_ptr<RecordStore> <NAME>RecordStore(std::string, std::string_view, std::string&)`.
function(combustion_standard_streams name)
  set_property(GLOBAL PROPERTY COMBUSTION_STANDARD_STREAMS ${name})
endfunction()

# combustion_test_front_end(NAME): a front end of the tests alone, in tests/console/platform/NAME/,
# which links it into a test program of its own; never into the product.
function(combustion_test_front_end name)
  set_property(GLOBAL APPEND PROPERTY COMBUSTION_TEST_FRONT_ENDS ${name})
endfunction()

# combustion_shared_part(NAME): a part of the platform that is not a front end
# (src/console/platform/NAME, the library combustion_NAME), made once, by the first folder that
# needs it.
function(combustion_shared_part name)
  if(TARGET combustion_${name})
    return()
  endif()
  add_subdirectory(${PROJECT_SOURCE_DIR}/src/console/platform/${name} ${PROJECT_BINARY_DIR}/src/console/platform/${name})
  set_property(GLOBAL APPEND PROPERTY COMBUSTION_SHARED_PARTS ${name})
endfunction()

# combustion_link_front_ends(TARGET NAME...): links the program TARGET with these front ends, the
# list of their registrations that registeredFrontEnds() gives, and the build's standard streams
# and record store (openStandardStreams(), openRecordStore()). The list calls each registration, so that a static link keeps them all.
function(combustion_link_front_ends target)
  get_property(streams GLOBAL PROPERTY COMBUSTION_STANDARD_STREAMS)
  if(NOT streams)
    combustion_shared_part(posix)
    set(streams posix)
  endif()
  target_link_libraries(${target} PRIVATE combustion_${streams})
  set(declarations "")
  set(calls)
  foreach(name ${ARGN})
    target_link_libraries(${target} PRIVATE combustion_${name})
    string(APPEND declarations "FrontEnd ${name}FrontEnd();\n")
    list(APPEND calls "${name}FrontEnd()")
  endforeach()
  list(JOIN calls ", " calls)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_front_ends.cpp)
  file(CONFIGURE OUTPUT ${list_file} @ONLY CONTENT [[
// The front ends linked into @target@, made by the build (cmake/front_ends.cmake).
#include "console/platform/front_end.h"
#include "console/platform/record_store.h"

namespace console::platform {

@declarations@std::unique_ptr<StandardStreams> @streams@StandardStreams(const FrontEndRequest& request);
std::unique_ptr<RecordStore> @streams@RecordStore(std::string path, std::string_view headerLine, std::string& error);

std::span<const FrontEnd> registeredFrontEnds() {
    static const FrontEnd frontEnds[] = {@calls@};
    return frontEnds;
}

std::unique_ptr<StandardStreams> openStandardStreams(const FrontEndRequest& request) {
    return @streams@StandardStreams(request);
}

std::unique_ptr<RecordStore> openRecordStore(std::string path, std::string_view headerLine, std::string& error) {
    return @streams@RecordStore(std::move(path), headerLine, error);
}

}  // namespace console::platform
]])
  target_sources(${target} PRIVATE ${list_file})
endfunction()

# prechod_layer(NAME FOLDERS dir... SOURCES file-or-glob... LINKS lib...)
# prechod_layer(NAME FOLDERS dir... LINKS lib...)
#
# A glob takes every source of a folder: where a folder holds sources of
# several targets, each names its files, so a new file joins none unasked.
# Without SOURCES the layer is its headers alone (an interface library): what
# two binaries that link none of each other's code agree on, as a program and
# the module it opens.
#
# A static library of the given folders. Its include root is a directory of
# its own in the build tree that holds links to its folders only (or to
# single headers, for a layer that shares its folder with the layers above
# it); the roots of the libraries it links come with them.
# `#include "scene/Form.h"` thus works in every layer above the scene and
# nowhere below it. The root is made anew at each configuring, so that a
# folder split into layers since is seen in its parts only.
function(prechod_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;SOURCES;LINKS")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  # Links are removed, never followed.
  file(REMOVE_RECURSE ${root})
  foreach(folder ${arg_FOLDERS})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  if(NOT DEFINED arg_SOURCES AND NOT "SOURCES" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
    target_include_directories(${name} INTERFACE ${root})
    return()
  endif()

  set(sources)
  foreach(pattern ${arg_SOURCES})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "The layer ${name} has no sources in ${arg_SOURCES}")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  target_include_directories(${name} PUBLIC ${root})
endfunction()

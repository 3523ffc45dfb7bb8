# Release builds get the flags Debian builds its own packages with, so that
# what `cmake --install` and the packages ship is hardened as a distribution's
# binaries are: dpkg-buildflags with every hardening feature on (fortified
# string and memory functions, a stack protector, PIE, relocations read-only
# and bound at start-up). The build type keeps its own optimisation and
# debugging flags. Build paths are mapped to "." so that a build's binaries do
# not depend on where the tree lies.
#
# A user's DEB_BUILD_MAINT_OPTIONS and DEB_*FLAGS_APPEND/_STRIP are honoured,
# as dpkg-buildflags honours them in a package build.

option(PRECHOD_HARDEN "Build release types with Debian's hardening flags (dpkg-buildflags)" ON)

# PRECHOD_HARDENED tells the package checks what to expect.
set(PRECHOD_HARDENED OFF)
set(_prechod_release_types Release RelWithDebInfo MinSizeRel)
if(NOT PRECHOD_HARDEN OR PRECHOD_SANITIZE OR PRECHOD_FUZZ OR NOT CMAKE_BUILD_TYPE IN_LIST _prechod_release_types)
  return()
endif()

# Where GCC and Clang find more than one prefix, the last one given wins:
# the build tree may lie inside the source tree.
add_compile_options(
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: a release build without Debian's hardening flags")
  return()
endif()

# Returns the flags dpkg-buildflags gives for `kind` (CPPFLAGS, CXXFLAGS,
# LDFLAGS) as a list, without what the build type or this file decides.
function(_prechod_dpkg_flags kind out)
  set(maint "hardening=+all")
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    string(APPEND maint " $ENV{DEB_BUILD_MAINT_OPTIONS}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint}" ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${text}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-f(file|debug|macro)-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

_prechod_dpkg_flags(CPPFLAGS cppflags)
_prechod_dpkg_flags(CXXFLAGS cxxflags)
_prechod_dpkg_flags(LDFLAGS ldflags)
# Debian's compilers make PIE by default; said here for those that do not.
add_compile_options(${cppflags} ${cxxflags} -fPIE)
add_link_options(${ldflags} -pie)
set(PRECHOD_HARDENED ON)
string(JOIN " " _shown ${cppflags} ${cxxflags} -fPIE ${ldflags} -pie)
message(STATUS "Hardened with dpkg-buildflags: ${_shown}")

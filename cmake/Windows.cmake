# The Windows program's settings, read by the top-level CMakeLists.txt when
# cross-building with MinGW-w64 (cmake/mingw-w64-x86_64.cmake).
include(cmake/HostTools.cmake)
prechod_use_host_tools("The Windows build" scripts/build-windows.sh)

# The captions as the desktop draws them at 96 dpi, baked by the native tool
# and carried like the pictures, as the Linux program carries them; at any
# other density the program's text engine draws the same glyphs. Baked at
# every 25 % step of Windows' scaling (PRECHOD_WINDOWS_BAKED=ON) they start
# no faster than the engine (docs/windows.md says how that was measured) and
# make the exe 2.3 MB larger, so they are not carried.
option(PRECHOD_WINDOWS_BAKED "Carry the captions baked at each 25 % step of Windows' scaling" OFF)
set(windows_densities 96)
if(PRECHOD_WINDOWS_BAKED)
  set(windows_densities)
  foreach(dpi RANGE 96 480 24)
    list(APPEND windows_densities ${dpi})
  endforeach()
endif()
set(PRECHOD_BAKED_DENSITIES ${windows_densities} CACHE STRING "Densities (pixels per inch) whose captions the programs carry baked" FORCE)

# Wide-character API only; no min/max macros; Windows 10's declarations.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# One file that imports only system libraries: with the C++ and GCC
# libraries alone linked statically the program would still need
# libwinpthread-1.dll. No time stamp in the PE header, and paths that do not
# depend on where the tree lies, so that two builds give the same bytes.
add_link_options(-static -Wl,--no-insert-timestamp)
add_compile_options(
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Stripped by the linker: strip run afterwards would write a time stamp
# into the PE header.
add_link_options($<$<CONFIG:Release>:-s>)

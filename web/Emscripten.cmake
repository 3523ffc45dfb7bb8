# The web build's settings, read by the top-level CMakeLists.txt under
# emscripten. The embedding tool and the caption baker are native programs:
# scripts/build-web.sh builds them first and names their folder here.
set(PRECHOD_HOST_TOOLS "" CACHE PATH "Folder of the native prechod-embed and prechod-bake-captions")
foreach(tool prechod-embed prechod-bake-captions)
  if(NOT EXISTS ${PRECHOD_HOST_TOOLS}/${tool})
    message(FATAL_ERROR "The web build needs the native ${tool} in PRECHOD_HOST_TOOLS (scripts/build-web.sh builds it)")
  endif()
endforeach()
set(PRECHOD_EMBED ${PRECHOD_HOST_TOOLS}/prechod-embed)

# The captions are baked by the native tool (see PRECHOD_BAKED_DENSITIES).
set(PRECHOD_BAKE ${PRECHOD_HOST_TOOLS}/prechod-bake-captions)

# The program's errors are exceptions, caught where the desktop catches them.
# WebAssembly's own exceptions (every browser since 2022): emscripten's
# older kind sends every call that may throw through a JavaScript wrapper,
# which made each pass of the loop twice as slow, start-up too.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# -O2 rather than -Os: a pass of the loop and start-up (decoding the
# pictures, the first picture) take about half the time, and the code,
# without the wrappers, is still smaller than it was at -Os with them.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-O2>)

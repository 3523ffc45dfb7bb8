# The web build's settings, read by the top-level CMakeLists.txt under
# emscripten.
include(cmake/HostTools.cmake)
prechod_use_host_tools("The web build" scripts/build-web.sh)

# The program's errors are exceptions, caught where the desktop catches them.
# WebAssembly's own exceptions (every browser since 2022): emscripten's
# older kind sends every call that may throw through a JavaScript wrapper,
# which made each pass of the loop twice as slow, start-up too.
# The build of the backend conformance test (tests/conformance/web.sh) waits
# in line through Asyncify, which cannot unwind through those: it alone
# takes the older kind.
option(PRECHOD_WEB_CONFORMANCE "Build the backend conformance test's page instead of the page" OFF)
if(PRECHOD_WEB_CONFORMANCE)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
else()
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()

# Copies and fills as the machine's own memory.copy and memory.fill (every
# browser that has WebAssembly's exceptions has these): without them, a fill
# is a loop of stores and a long copy a call out to JavaScript.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# -O2 rather than -Os: a pass of the loop and start-up (decoding the
# pictures, the first picture) take about half the time, and the code,
# without the wrappers, is still smaller than it was at -Os with them.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-O2>)
# The browser compiles a function again, optimised, once it has run long
# enough, and only that function. The link's optimiser would fold every
# function called from one place into its caller, so that a start-up loop
# (unpacking the pictures) made all of loading run hot and be compiled
# again, at many times the cost, for nothing: a visit's background
# compiling is a third less when larger such functions stay on their own.
add_link_options($<$<CONFIG:Release>:-sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=100>)

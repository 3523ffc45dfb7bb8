# For a build whose programs cannot run here (the web page, the Windows
# program): the embedding tool and the caption baker are native programs,
# built first by the build's script and named here in PRECHOD_HOST_TOOLS.
#   prechod_use_host_tools(WHAT SCRIPT)   e.g. ("The web build" scripts/build-web.sh)
macro(prechod_use_host_tools what script)
  set(PRECHOD_HOST_TOOLS "" CACHE PATH "Folder of the native prechod-embed and prechod-bake-captions")
  foreach(tool prechod-embed prechod-bake-captions)
    if(NOT EXISTS ${PRECHOD_HOST_TOOLS}/${tool})
      message(FATAL_ERROR "${what} needs the native ${tool} in PRECHOD_HOST_TOOLS (${script} builds it)")
    endif()
  endforeach()
  set(PRECHOD_EMBED ${PRECHOD_HOST_TOOLS}/prechod-embed)
  # The captions are baked by the native tool (see PRECHOD_BAKED_DENSITIES).
  set(PRECHOD_BAKE ${PRECHOD_HOST_TOOLS}/prechod-bake-captions)
endmacro()

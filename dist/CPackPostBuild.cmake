# Run by cpack on the packages it has made, before it copies them out.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND bash "${CPACK_PRECHOD_NORMALISE_DEB}" "${deb}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not set the member modes of ${deb}")
  endif()
endforeach()

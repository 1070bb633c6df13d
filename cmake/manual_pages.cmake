# Turns the scdoc sources make_reference wrote into manual pages: PAGE.1
# (for the lint and the tests) and PAGE.1.gz (installed), then marks the
# folder done. Pages of commands that are gone are removed first.
#   cmake -DREFERENCE=EXE -DTEMPLATES=DIR -DOUT=DIR -DVERSION=X -DSCDOC=EXE -DSTAMP=FILE -P manual_pages.cmake
file(REMOVE_RECURSE ${OUT}/man)
execute_process(COMMAND ${REFERENCE} ${TEMPLATES} ${OUT} ${VERSION} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "make_reference failed")
endif()
if(SCDOC)
  file(GLOB sources ${OUT}/man/*.scd)
  foreach(source ${sources})
    string(REGEX REPLACE "\\.scd$" "" page ${source})
    execute_process(COMMAND ${SCDOC} INPUT_FILE ${source} OUTPUT_FILE ${page} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "scdoc: ${source}: failed")
    endif()
    execute_process(COMMAND gzip -9nkf ${page} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip: ${page}: failed")
    endif()
  endforeach()
endif()
file(TOUCH ${STAMP})

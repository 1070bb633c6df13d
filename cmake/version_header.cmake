# Writes velkor_version.h: the version and the source revision (the commit,
# "-modified" when the work tree differs from it). Run at every build by the
# velkor_version target; the header is rewritten only when it changes, so
# only the few sources that include it are compiled again.
#   cmake -DSOURCE=DIR -DOUTPUT=FILE -DVERSION=X.Y.Z [-DREVISION=TEXT] -P version_header.cmake
if(NOT REVISION)
  execute_process(COMMAND git -C ${SOURCE} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE REVISION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT REVISION)
    set(REVISION "unknown")
  else()
    execute_process(COMMAND git -C ${SOURCE} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE modified ERROR_QUIET)
    if(modified)
      string(APPEND REVISION "-modified")
    endif()
  endif()
endif()
set(text "// Made by cmake/version_header.cmake at build time.\n#pragma once\n#define VELKOR_VERSION \"${VERSION}\"\n#define VELKOR_REVISION \"${REVISION}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()

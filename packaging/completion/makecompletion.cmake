# Makes the bash completion of vistrel-cli from its template, with the lists of picture and
# movie extensions asked of the program itself, so that they follow its open filters.
#
#   cmake -DCLI=path/to/vistrel-cli -DTEMPLATE=vistrel-cli.in -DOUTPUT=vistrel-cli -P makecompletion.cmake

set(kinds pictures movies)
set(names VISTREL_PICTURE_EXTENSIONS VISTREL_MOVIE_EXTENSIONS)
foreach(kind name IN ZIP_LISTS kinds names)
  execute_process(COMMAND ${CLI} --list-extensions ${kind}
    OUTPUT_VARIABLE extensions RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR extensions STREQUAL "")
    message(FATAL_ERROR "${CLI} --list-extensions ${kind} failed (${result})")
  endif()
  string(REPLACE "\n" "|" ${name} "${extensions}")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)

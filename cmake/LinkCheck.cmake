# Holds a library to the libraries of ours it may link: every "driftholm_" entry of its link list
# must be one of the allowed. Included, it gives driftholm_check_links(); run as a script
# (cmake -DTARGET=name -DLINKS="a|b" -DALLOWED="a|b" -P LinkCheck.cmake) it checks the lists given.
cmake_policy(SET CMP0057 NEW)

function(driftholm_check_links target links allowed)
  set(wrong "")
  foreach(entry IN LISTS links)
    # An entry may wrap the name ($<LINK_ONLY:...>): every name of ours in it counts.
    string(REGEX MATCHALL "driftholm_[A-Za-z0-9_]+" names "${entry}")
    foreach(lib IN LISTS names)
      if(NOT lib IN_LIST allowed)
        list(APPEND wrong ${lib})
      endif()
    endforeach()
  endforeach()
  if(wrong)
    list(JOIN wrong ", " wrong)
    list(JOIN allowed ", " allowed)
    message(FATAL_ERROR "${target} links ${wrong}; of our libraries it may link only ${allowed}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TARGET)
  string(REPLACE "|" ";" links "${LINKS}")
  string(REPLACE "|" ";" allowed "${ALLOWED}")
  driftholm_check_links("${TARGET}" "${links}" "${allowed}")
  message(STATUS "${TARGET} links only what it may")
endif()

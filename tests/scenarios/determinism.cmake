# Plays the same length twice, headless, each from a fresh save, and compares the two runs' last
# lines: the saved state (its checksum), the frames, the wallet and the levels must be the same.
#   cmake -DGAME=path/to/driftholm -DOUT=work/dir -DSECONDS=n -P determinism.cmake
foreach(var GAME OUT SECONDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "determinism.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
foreach(run first second)
  # The game's clock starts at one set time and moves with the frames, as the saved stamps do.
  execute_process(COMMAND "${GAME}" --headless --seconds ${SECONDS} --save-dir "${OUT}/${run}"
                          --start-time "2024-06-03 18:00:00"
                  OUTPUT_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${status}:\n${output}")
  endif()
  # The summary is the last line.
  string(STRIP "${output}" output)
  string(FIND "${output}" "\n" at REVERSE)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${output}" ${at} -1 summary)
  foreach(key checksum frames wallet levels)
    string(JSON value ERROR_VARIABLE error GET "${summary}" ${key})
    if(error)
      message(FATAL_ERROR "the ${run} run's summary has no ${key}: ${summary}")
    endif()
    set(${run}_${key} "${value}")
  endforeach()
endforeach()

if(first_checksum STREQUAL "" OR NOT first_checksum MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "'${first_checksum}' is not a checksum")
endif()
foreach(key checksum frames wallet levels)
  if(NOT first_${key} STREQUAL second_${key})
    message(FATAL_ERROR "two runs of ${SECONDS} s differ in ${key}: ${first_${key}} then ${second_${key}}")
  endif()
endforeach()
message(STATUS "two runs of ${SECONDS} s end alike: checksum ${first_checksum}, ${first_frames} frames")

# Runs a fuzz target's replay with TMPDIR set to a fresh folder and fails when the replay fails
# or leaves anything in that folder: a replay keeps its temporary files under $TMPDIR and
# removes every one of them.
#
#   cmake -DREPLAY=<program> -DSEEDS=<folder> -DTEMP=<fresh folder> -P replay_in_fresh_tmpdir.cmake
foreach(var REPLAY SEEDS TEMP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "replay_in_fresh_tmpdir: ${var} is not set")
    endif()
endforeach()
file(REMOVE_RECURSE "${TEMP}")
file(MAKE_DIRECTORY "${TEMP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${TEMP}" "${REPLAY}" "${SEEDS}"
                RESULT_VARIABLE result)
file(GLOB left LIST_DIRECTORIES true "${TEMP}/*" "${TEMP}/.*")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the replay failed (${result})")
endif()
if(left)
    message(FATAL_ERROR "the replay left in TMPDIR: ${left}")
endif()
file(REMOVE_RECURSE "${TEMP}")

# Configures and builds the project PROBE in WORK, configures it again with nothing changed and
# fails when the build then has anything to do (a generated file written again at configure
# time would relink or recompile what depends on it).
#
#   cmake -DPROBE=<project> -DWORK=<fresh folder> -DGENERATOR=Ninja -DMAKE_PROGRAM=<ninja>
#         -DCXX=<compiler> -DCC=<compiler> -P reconfigure_builds_nothing.cmake
foreach(var PROBE WORK GENERATOR MAKE_PROGRAM CXX CC)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "reconfigure_builds_nothing: ${var} is not set")
    endif()
endforeach()
if(NOT GENERATOR STREQUAL "Ninja")
    message(FATAL_ERROR "reconfigure_builds_nothing: the check reads Ninja's dry run")
endif()

file(REMOVE_RECURSE "${WORK}")
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

set(configure ${CMAKE_COMMAND} -S ${PROBE} -B ${WORK} -G Ninja
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC})
run("the first configure" ${configure})
run("the first build" ${CMAKE_COMMAND} --build ${WORK})
# The configure step's own outputs must be older than what the build made from them, whatever
# the resolution of the file system's clock.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
run("the second configure" ${configure})
run("the dry run" ${MAKE_PROGRAM} -C ${WORK} -n -d explain)
if(NOT out MATCHES "no work to do")
    message(FATAL_ERROR "a configure run with nothing changed left work to the build:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")

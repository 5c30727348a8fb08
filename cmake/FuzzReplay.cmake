# Replaying a fuzz target's inputs in the test build: the target's source is compiled with a
# main of its own (fuzz/replay_main.cpp) instead of the fuzzer's, and one test runs it over every
# file in fuzz/seeds/<target>/, where the seeds and the inputs that once made it fail are kept.
#
#   suite_fuzz_replay(<fuzz target name> LIBS <libraries...>)
function(suite_fuzz_replay name)
    cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
    set(exe ${name}_replay)
    add_executable(${exe} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${exe} PRIVATE ${F_LIBS} platform)
    add_test(NAME ${name}_seeds COMMAND ${exe} ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
endfunction()

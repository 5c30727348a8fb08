# Fuzz targets: one source with LLVMFuzzerTestOneInput, built two ways.
#
#   suite_fuzz_target(<name> SOURCES <files...> LIBS <libraries...> [RC <resources.rc>])
#
# Both programs are modules of the platform (suite_module), so a target over a static library
# can embed the string table that library's code loads through its module (RC).
#
# The fuzz preset (SUITE_FUZZ) links it with libFuzzer as fuzz/<name>, which `make fuzz` runs over
# fuzz/seeds/<name>/. A build with tests links the same source with fuzz/replay_main.cpp as
# <name>_replay and adds the test <name>_replay, which feeds every file of fuzz/seeds/<name>/ (the
# seeds and every kept finding) through the target once under the build's sanitizers, with
# TMPDIR set to a fresh folder that must be empty afterwards (fuzz/replay_in_fresh_tmpdir.cmake).
# The replays are listed in the global property SUITE_FUZZ_REPLAYS, for the check of their sources
# with the fuzz preset's compiler (SuiteFuzzSyntaxCheck.cmake).
function(suite_fuzz_target name)
    cmake_parse_arguments(FUZZ "" "RC" "SOURCES;LIBS" ${ARGN})
    set(FUZZ_RC_ARGS)
    if(FUZZ_RC)
        set(FUZZ_RC_ARGS RC ${FUZZ_RC})
    endif()
    if(SUITE_FUZZ)
        suite_module(${name} EXECUTABLE ${FUZZ_RC_ARGS} SOURCES ${FUZZ_SOURCES} LIBS ${FUZZ_LIBS})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                 ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    if(SUITE_TESTS)
        suite_module(${name}_replay EXECUTABLE ${FUZZ_RC_ARGS}
            SOURCES ${FUZZ_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp
            LIBS ${FUZZ_LIBS})
        # The sanitizer option hooks of fuzz/fuzz_support.h reach the build's shared sanitizer
        # runtimes only when the program exports them.
        target_link_options(${name}_replay PRIVATE
            -Wl,--export-dynamic-symbol=__asan_default_options
            -Wl,--export-dynamic-symbol=__ubsan_default_options)
        add_test(NAME ${name}_replay
                 COMMAND ${CMAKE_COMMAND} -DREPLAY=$<TARGET_FILE:${name}_replay>
                         -DSEEDS=${CMAKE_SOURCE_DIR}/fuzz/seeds/${name}
                         -DTEMP=${CMAKE_CURRENT_BINARY_DIR}/${name}_replay_tmp
                         -P ${CMAKE_SOURCE_DIR}/fuzz/replay_in_fresh_tmpdir.cmake)
        set_tests_properties(${name}_replay PROPERTIES TIMEOUT ${SUITE_TEST_TIMEOUT})
        set_property(GLOBAL APPEND PROPERTY SUITE_FUZZ_REPLAYS ${name}_replay)
    endif()
endfunction()

# The fuzz preset's compiler over the test build's sources, without building anything.
#
#   suite_fuzz_syntax_check()
#
# The fuzz preset compiles with clang and the test build with gcc, and the two do not accept the
# same code (a look-up one standard library allows with gcc fails with clang). So that a change
# which breaks `make fuzz` fails the test build at once, the target fuzz_syntax_check runs
# `clang++ -fsyntax-only` with the fuzz preset's flags (SUITE_FUZZ_FLAGS) over every source of
# every library the fuzz targets link and of the targets themselves, each source with its own
# target's include folders and definitions. Each source is one step of the build with a stamp
# and the headers it read as its dependencies, so the steps run in parallel with the rest of the
# build, and a source is checked again only when it or a header it reads changes.

# The targets that `targets` link, directly or through one another, with `targets` themselves and
# the object libraries whose objects they link.
function(suite_link_closure out)
    set(closure)
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending target)
        if(NOT TARGET ${target} OR target IN_LIST closure)
            continue()
        endif()
        get_target_property(imported ${target} IMPORTED)
        get_target_property(aliased ${target} ALIASED_TARGET)
        if(imported OR aliased)
            continue()
        endif()
        list(APPEND closure ${target})
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(libraries)
            list(APPEND pending ${libraries})
        endif()
        # A twin library links the objects that it and its twin share: their object library
        # holds the sources.
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
                list(APPEND pending ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endwhile()
    set(${out} ${closure} PARENT_SCOPE)
endfunction()

function(suite_fuzz_syntax_check)
    find_program(SUITE_CLANGXX clang++)
    if(NOT SUITE_CLANGXX)
        message(FATAL_ERROR "clang++ is needed to check the fuzz targets' sources (scripts/setup "
                            "installs it); -DSUITE_FUZZ_SYNTAX_CHECK=OFF leaves the check out")
    endif()
    # The fuzz preset builds RelWithDebInfo: NDEBUG is defined.
    set(flags ${SUITE_FUZZ_FLAGS} -DNDEBUG -fPIC -fvisibility=hidden -fvisibility-inlines-hidden
              -Wall -Wextra -Wno-invalid-offsetof)
    get_property(replays GLOBAL PROPERTY SUITE_FUZZ_REPLAYS)
    suite_link_closure(targets ${replays})
    set(stamps)
    set(checked)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/syntax_check)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(sourceDir ${target} SOURCE_DIR)
        set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
        # An object library's definitions may hold an empty element, which must not become a
        # bare -D.
        set(definitions
            "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,EXCLUDE,^$>")
        set(exports)
        if(type STREQUAL "SHARED_LIBRARY")
            set(exports -D${target}_EXPORTS)
        endif()
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.cpp$" OR source MATCHES "\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} NORMALIZE)
            # A source that several targets compile (the twin libraries, the module entry) is
            # checked once.
            if(source IN_LIST checked OR source MATCHES "^${CMAKE_BINARY_DIR}/")
                continue()
            endif()
            list(APPEND checked ${source})
            file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
            set(stamp ${folder}/${name}.checked)
            get_filename_component(stampFolder ${stamp} DIRECTORY)
            file(MAKE_DIRECTORY ${stampFolder})
            add_custom_command(
                OUTPUT ${stamp}
                COMMAND ${SUITE_CLANGXX} -std=c++20 -fsyntax-only ${flags}
                        "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
                        "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>" ${exports}
                        -MD -MF ${stamp}.d -MT ${stamp} ${source}
                COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                DEPENDS ${source}
                DEPFILE ${stamp}.d
                COMMENT "Checking ${name} with the fuzz preset's compiler"
                COMMAND_EXPAND_LISTS VERBATIM)
            list(APPEND stamps ${stamp})
        endforeach()
    endforeach()
    add_custom_target(fuzz_syntax_check ALL DEPENDS ${stamps})
    # Headers the build generates (type library declarations) are there before a source reads
    # them.
    add_dependencies(fuzz_syntax_check ${targets})
endfunction()

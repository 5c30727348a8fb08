# Modules: every library and program of the suite is a "module" in the platform's sense. It has a
# module handle, an optional resource image compiled from its resources.rc, and an optional table
# of exports reachable through GetProcAddress by name and by ordinal.
#
#   suite_module(<target> SHARED|EXECUTABLE
#                [NAME <module name>]      default: the target name
#                [RC <resources.rc>]       compiled by windres and embedded in the module
#                [IDL <file.idl>]          compiled into a type library, embedded as resource
#                                          "TYPELIB" 1; the module's sources include the
#                                          generated declarations as "<file>.h"
#                SOURCES <files...>
#                [OBJECTS <object library>]  objects compiled once for a pair of twins
#                [LIBS <libraries...>])
#
#   suite_module_objects(<name> SOURCES <files...> [LIBS <libraries...>])
#
# Twins (a library and its *_alt copy, each with its own module state) are linked from the same
# objects: suite_module_objects() compiles the sources once, as a shared module's sources are
# compiled, against the headers of LIBS (one twin's libraries; the other's have the same), and
# each twin names them with OBJECTS. What tells the twins apart is compiled per module: the
# module entry (its name and resources) and whatever a folder keeps in a twin's SOURCES.

find_program(SUITE_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(SUITE_CPP cpp REQUIRED)

find_package(Python3 COMPONENTS Interpreter REQUIRED)
# The repository's root, from this file's place, so that a small project of its own (the test of
# a configure run twice) can declare modules with these functions too.
get_filename_component(SUITE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(SUITE_IDLC ${SUITE_SOURCE_DIR}/platform/ole/tools/idlc.py)

set(SUITE_MODULE_ENTRY ${SUITE_SOURCE_DIR}/platform/win/module_entry.cpp)
set(SUITE_RES_INCLUDE ${SUITE_SOURCE_DIR}/platform/res/include)

# Every file generated while configuring is written only when its text changes (configure_file,
# file(CONFIGURE)): a configure run with nothing changed keeps the files' times, so the build
# after it compiles and links nothing.

# Compiles an interface definition into a type library of the platform's format (see
# platform/ole/README.md) and the C++ declarations of its interfaces.
function(suite_compile_idl idl tlb header)
    get_filename_component(idl_abs ${idl} ABSOLUTE)
    add_custom_command(
        OUTPUT ${tlb} ${header}
        COMMAND ${Python3_EXECUTABLE} ${SUITE_IDLC} ${idl_abs} ${tlb} ${header}
        DEPENDS ${idl_abs} ${SUITE_IDLC}
        COMMENT "Compiling type library ${idl}"
        VERBATIM)
endfunction()

# Compiles <rcfile> (may be empty) into a .res image and adds an assembler file that embeds it
# in <target> between the module-private symbols suite_module_res_begin and
# suite_module_res_end. With TYPELIB, the type library file is added as resource "TYPELIB" 1
# through a generated script that includes <rcfile>.
function(suite_embed_resources target rcfile)
    cmake_parse_arguments(E "" "TYPELIB" "" ${ARGN})
    set(extra_inputs)
    if(rcfile)
        get_filename_component(rc_abs ${rcfile} ABSOLUTE)
        get_filename_component(rc_dir ${rc_abs} DIRECTORY)
    else()
        set(rc_dir ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    if(E_TYPELIB)
        set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/${target}_typelib.rc)
        set(content "")
        if(rcfile)
            set(content "#include \"${rc_abs}\"\n")
            list(APPEND extra_inputs ${rc_abs})
        endif()
        string(APPEND content "1 TYPELIB \"${E_TYPELIB}\"\n")
        file(CONFIGURE OUTPUT ${wrapper} CONTENT "${content}" @ONLY)
        list(APPEND extra_inputs ${E_TYPELIB})
        set(rc_abs ${wrapper})
    endif()
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
    set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}_res.S)
    file(GLOB rc_inputs ${rc_dir}/*.h ${rc_dir}/*.rc ${rc_dir}/*.bmp ${rc_dir}/*.cur
         ${rc_dir}/*.ico ${SUITE_RES_INCLUDE}/*.h)
    # Pictures kept in a res/ folder beside the script.
    file(GLOB rc_pictures ${rc_dir}/res/*.bmp ${rc_dir}/res/*.cur ${rc_dir}/res/*.ico)
    list(APPEND rc_inputs ${rc_pictures})
    add_custom_command(
        OUTPUT ${res}
        COMMAND ${SUITE_WINDRES} -c 1252 --preprocessor=${SUITE_CPP}
                --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
                -I ${SUITE_RES_INCLUDE} -I ${rc_dir} -I ${SUITE_SOURCE_DIR}
                -O res -o ${res} ${rc_abs}
        WORKING_DIRECTORY ${rc_dir}
        DEPENDS ${rc_abs} ${rc_inputs} ${extra_inputs}
        COMMENT "Compiling resources of ${target}"
        VERBATIM)
    set(SUITE_RES_FILE ${res})
    configure_file(${SUITE_SOURCE_DIR}/cmake/module_res.S.in ${asm} @ONLY)
    set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
    target_sources(${target} PRIVATE ${asm})
endfunction()

function(suite_module_objects name)
    cmake_parse_arguments(O "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} OBJECT ${O_SOURCES})
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    target_include_directories(${name} PRIVATE ${SUITE_SOURCE_DIR})
    # For the headers and definitions only: the objects' libraries are linked by each twin.
    target_link_libraries(${name} PRIVATE ${O_LIBS} platform)
endfunction()

function(suite_module target kind)
    cmake_parse_arguments(M "" "NAME;RC;IDL;OBJECTS" "SOURCES;LIBS" ${ARGN})
    if(NOT M_NAME)
        set(M_NAME ${target})
    endif()
    if(M_OBJECTS)
        if(M_IDL)
            message(FATAL_ERROR "suite_module: the shared objects of ${target} do not see an IDL")
        endif()
        list(APPEND M_SOURCES $<TARGET_OBJECTS:${M_OBJECTS}>)
    endif()
    if(kind STREQUAL "SHARED")
        add_library(${target} SHARED ${M_SOURCES} ${SUITE_MODULE_ENTRY})
        target_compile_definitions(${target} PRIVATE SUITE_MODULE_IS_PROGRAM=0)
        # Calls between a module's own exported functions stay inside the module: bound there at
        # link time, and the compiler may inline and specialise them there as it does internal
        # functions (a host never replaces a module's exported function for the module's own
        # calls). Exported data is still reached through the module's table of addresses, as a
        # program may hold its own copy.
        target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
        target_compile_options(${target} PRIVATE -fno-semantic-interposition)
        # Every export carries a version named after its module, so a caller's reference binds
        # to the module it was linked against, as an import names its library: a twin built
        # over rowtable_alt never reaches rowtable's functions of the same name, whichever of
        # the two the process loaded first.
        string(MAKE_C_IDENTIFIER "${target}" version_node)
        set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${target}.version)
        file(CONFIGURE OUTPUT ${version_script} CONTENT "${version_node} { global: *; };\n" @ONLY)
        target_link_options(${target} PRIVATE -Wl,--version-script=${version_script})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
    elseif(kind STREQUAL "EXECUTABLE")
        add_executable(${target} ${M_SOURCES} ${SUITE_MODULE_ENTRY})
        target_compile_definitions(${target} PRIVATE SUITE_MODULE_IS_PROGRAM=1)
    else()
        message(FATAL_ERROR "suite_module: kind must be SHARED or EXECUTABLE")
    endif()
    target_compile_definitions(${target} PRIVATE SUITE_MODULE_NAME="${M_NAME}")
    target_include_directories(${target} PRIVATE ${SUITE_SOURCE_DIR})
    if(M_IDL)
        get_filename_component(idl_name ${M_IDL} NAME_WE)
        set(idl_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_idl)
        file(MAKE_DIRECTORY ${idl_dir})
        set(tlb ${idl_dir}/${idl_name}.tlb)
        suite_compile_idl(${M_IDL} ${tlb} ${idl_dir}/${idl_name}.h)
        target_sources(${target} PRIVATE ${idl_dir}/${idl_name}.h)
        target_include_directories(${target} PRIVATE ${idl_dir})
        suite_embed_resources(${target} "${M_RC}" TYPELIB ${tlb})
    elseif(M_RC)
        suite_embed_resources(${target} ${M_RC})
    else()
        target_compile_definitions(${target} PRIVATE SUITE_MODULE_NO_RESOURCES=1)
    endif()
    if(M_LIBS)
        target_link_libraries(${target} PRIVATE ${M_LIBS})
    endif()
    target_link_libraries(${target} PRIVATE platform)
endfunction()

# Registers every test of a GoogleTest program as a ctest entry of its own (its name led by
# PREFIX when given), so that ctest runs them side by side. The program lists its tests when
# ctest starts; the list may take a while under the sanitizers on a busy machine. An entry that
# has not ended after SUITE_TEST_TIMEOUT seconds fails: a test must end within a few minutes even
# on a heavily loaded machine, so a loop over many points is cut into tests of its own. A test of
# named parameters is entered by its name alone, without the printed value of its parameter.
set(SUITE_TEST_TIMEOUT 300)
function(suite_discover_tests target)
    cmake_parse_arguments(D "" "PREFIX" "" ${ARGN})
    set(prefix_args)
    if(D_PREFIX)
        set(prefix_args TEST_PREFIX ${D_PREFIX})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${prefix_args}
        PROPERTIES TIMEOUT ${SUITE_TEST_TIMEOUT})
endfunction()

# The test programs share one precompiled header of the test frameworks, which every test source
# parses (about a quarter of a test source's compile). It is made once, by the program
# suite_test_pch (cmake/tests/), which carries none of a module's definitions, so that it is
# valid for every test program. A build cached by ccache goes without: ccache does not cache a
# compile that reads a precompiled header unless told to, and a cached compile costs less still.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(suite_test_pch_default OFF)
else()
    set(suite_test_pch_default ON)
endif()
option(SUITE_TEST_PCH "Test programs reuse a precompiled header of the test frameworks"
       ${suite_test_pch_default})

# A GoogleTest program that is itself a module (so it can carry test resources).
function(suite_test target)
    cmake_parse_arguments(T "" "RC" "SOURCES;LIBS" ${ARGN})
    if(T_RC)
        suite_module(${target} EXECUTABLE RC ${T_RC} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
    else()
        suite_module(${target} EXECUTABLE SOURCES ${T_SOURCES} LIBS ${T_LIBS})
    endif()
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        SUITE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    if(SUITE_TEST_PCH)
        target_precompile_headers(${target} REUSE_FROM suite_test_pch)
    endif()
    suite_discover_tests(${target})
endfunction()

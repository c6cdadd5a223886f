# qn_add_gtest(NAME SOURCES... LIBS ... [ENV ...] [WHOLE_PROGRAM])
# One GoogleTest executable with the test programs' main. GUI tests run offscreen.
# Each test is a CTest entry of its own, run in a process of its own; the tests of one program
# share a resource lock, so fixtures that start a daemon on a fixed loopback port never meet a
# second copy of themselves. WHOLE_PROGRAM makes the program one CTest entry instead, for programs
# whose tests share a daemon started once for the process.
function(qn_add_gtest name)
    cmake_parse_arguments(ARG "WHOLE_PROGRAM" "" "SOURCES;LIBS;ENV" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "qn_add_gtest(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT name MATCHES "^qn_[a-z0-9_]+_tests$")
        message(FATAL_ERROR "qn_add_gtest(${name}): test programs are named qn_<area>_tests")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock qn_test_main)
    set(environment "QT_QPA_PLATFORM=offscreen" ${ARG_ENV})
    if(ARG_WHOLE_PROGRAM)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    else()
        gtest_discover_tests(${name}
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "${environment}" RESOURCE_LOCK ${name})
    endif()
endfunction()

# qn_add_avahi_gtest(NAME SOURCES... LIBS ... [ENV ...])
# A test program whose tests share one private avahi-daemon (AvahiEnvironment): a process keeps
# the first bus its avahi connection meets, so the daemon starts once and the program is one entry.
function(qn_add_avahi_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    qn_add_gtest(${name} WHOLE_PROGRAM SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} qn_test_avahi ENV ${ARG_ENV})
endfunction()

# qn_require_programs(program...): the programs a peer starts. A machine without one
# fails here, at configure time, rather than later with tests that cannot start their peers.
# Each path is kept as QN_PROGRAM_<NAME>.
function(qn_require_programs)
    foreach(program IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "QN_PROGRAM_${program}" variable)
        string(TOUPPER ${variable} variable)
        find_program(${variable} ${program} REQUIRED)
    endforeach()
endfunction()

# qn_add_translations_current_test(NAME TABLES table... SOURCES source... OPTIONS option...)
# A test that fails while a text table (relative to this folder) lags behind the sources, that is
# while lupdate with these options would change it, or while an entry has no finished text.
function(qn_add_translations_current_test name)
    cmake_parse_arguments(ARG "" "" "TABLES;SOURCES;OPTIONS" ${ARGN})
    set(sources_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    file(GENERATE OUTPUT ${sources_file} CONTENT "${ARG_SOURCES}")
    list(TRANSFORM ARG_TABLES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND}
            -DLUPDATE=$<TARGET_FILE:Qt6::lupdate>
            "-DOPTIONS=${ARG_OPTIONS}"
            -DSOURCES_FILE=${sources_file}
            "-DTABLES=${ARG_TABLES}"
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}-work
            -P ${PROJECT_SOURCE_DIR}/tests/setup-assistant-ui/TranslationsCurrent.cmake)
endfunction()

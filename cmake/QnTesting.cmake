# qn_add_gtest(NAME SOURCES... LIBS ... [ENV ...])
# One GoogleTest executable, each test registered with CTest. GUI tests run offscreen.
# CTest runs every test in a process of its own; the tests of one program share a resource lock,
# so fixtures that start a daemon on a fixed loopback port never meet a second copy of themselves.
function(qn_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock qn_test_support)
    target_compile_definitions(${name} PRIVATE
        QN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QN_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" RESOURCE_LOCK ${name})
endfunction()

# dayleaf_add_test(NAME SOURCES a.cpp ... LIBS lib ... [ENV VAR=VALUE ...] LABELS l ...)
# Builds one Qt Test executable, linked with the shared test support, and registers it with
# ctest on Qt's offscreen platform, in the C.UTF-8 locale whatever the caller's (ENV may set
# another: LC_ALL, or LANG with LC_ALL cleared). NAME is <folder>_tst_<what>; the labels are listed in
# CONTRIBUTING.md.
function(dayleaf_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test dayleaf_test_support ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        DAYLEAF_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANGUAGE=;LC_ALL=;LC_MESSAGES=;LC_TIME=;LANG=C.UTF-8;${T_ENV}"
        TIMEOUT 300)
    if(NOT T_LABELS)
        message(FATAL_ERROR "dayleaf_add_test(${name}): no LABELS")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
endfunction()

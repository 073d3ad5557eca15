# qv_add_test(<name> LABEL unit|ui|desktop SOURCES ... LIBS ... [RUN_WITH command...])
#   unit    - headless logic, runs anywhere
#   ui      - needs a QApplication; runs on Qt's offscreen platform
#   desktop - needs the test desktop (Xvfb + window manager + session bus); runs serially
# RUN_WITH: a command the test binary is run through (its path and arguments follow it).
# A binary whose tests passed but some skipped shows as skipped; a desktop test that skips
# inside the test desktop fails (tests/skip_report).
function(qv_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;RUN_WITH" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    add_executable(${name} ${T_SOURCES})
    qv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} qv_test_support qv_skip_report GTest::gtest
                                           GTest::gmock)
    add_test(NAME ${name} COMMAND ${T_RUN_WITH} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[ QV SKIPPED \\]")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
    if(T_LABEL STREQUAL "desktop")
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE ENVIRONMENT "QV_TEST_LABEL=desktop")
    else()
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QV_TEST_LABEL=${T_LABEL}")
    endif()
endfunction()

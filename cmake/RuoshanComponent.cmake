# ruoshan_component(NAME <name> [PUBLIC <targets>...] [PRIVATE <targets>...])
# Builds every .cpp/.h/.ui of the calling folder (and its sub-folders without a CMakeLists.txt of their own)
# into the static library ruoshan_<name>. Files are gathered by glob so that adding a file needs no edit here.
# PUBLIC names the libraries whose headers the component's own headers include (its users need them as well),
# PRIVATE those only its sources use.
function(ruoshan_component)
    cmake_parse_arguments(ARG "" "NAME" "PUBLIC;PRIVATE" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "ruoshan_component(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(target ruoshan_${ARG_NAME})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ruoshan_compiler_settings ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# ruoshan_test(NAME <name> [DEPENDS <targets>...])
# One GoogleTest executable per test folder, built from the *.cpp files directly in it.
function(ruoshan_test)
    cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(target test_${ARG_NAME})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ruoshan_compiler_settings ruoshan_test_support ${ARG_DEPENDS}
        GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RUOSHAN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

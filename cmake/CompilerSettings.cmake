# One interface target carries the language level, warnings and Qt's strictness defines for every target.
add_library(ruoshan_compiler_settings INTERFACE)
target_compile_features(ruoshan_compiler_settings INTERFACE cxx_std_20)
target_compile_options(ruoshan_compiler_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
    $<$<BOOL:${RUOSHAN_WERROR}>:-Werror>)
target_compile_definitions(ruoshan_compiler_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)
# The default build keeps functions and line tables only (enough for a backtrace with file and line): it compiles a
# third faster than with full debug information and its objects are a tenth of the size, which the tests' links feel.
# A Debug build keeps everything for a debugger.
target_compile_options(ruoshan_compiler_settings INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)

# RUOSHAN_SANITIZE=address (with undefined-behaviour checks) or thread builds the program, its libraries and its
# tests with that sanitizer (all but the widgets); empty builds without. Used by the reliability runs
# (scripts/soak --sanitize).
set(RUOSHAN_SANITIZE "" CACHE STRING "Sanitizer for every target: address, thread or empty")
set_property(CACHE RUOSHAN_SANITIZE PROPERTY STRINGS "" address thread)
if(RUOSHAN_SANITIZE STREQUAL "address")
    set(ruoshan_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(RUOSHAN_SANITIZE STREQUAL "thread")
    set(ruoshan_sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT RUOSHAN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "RUOSHAN_SANITIZE must be address, thread or empty, not '${RUOSHAN_SANITIZE}'")
endif()
if(ruoshan_sanitize_flags)
    # The widgets are compiled without: the runs that the sanitizers watch are headless, and the window's many
    # files would double the build for code those runs never enter.
    target_compile_options(ruoshan_compiler_settings INTERFACE
        "$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,ruoshan_ui>>:${ruoshan_sanitize_flags}>")
    target_link_options(ruoshan_compiler_settings INTERFACE ${ruoshan_sanitize_flags})
endif()

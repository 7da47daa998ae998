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

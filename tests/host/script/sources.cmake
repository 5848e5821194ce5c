list(APPEND MW_HOST_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/syntax_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interp_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_texts_test.cpp
)

# Fuzzing the lexer and parser (clang only, on request: -DMW_SCRIPT_FUZZ=ON; run
# ./mw_script_parse_fuzz in the build's tests folder).
if(MW_SCRIPT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(mw_script_parse_fuzz
    ${CMAKE_CURRENT_LIST_DIR}/parse_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/host/src/script/lexer.cpp
    ${PROJECT_SOURCE_DIR}/host/src/script/parser.cpp)
  target_include_directories(mw_script_parse_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/host/include ${PROJECT_SOURCE_DIR}/host/src)
  target_compile_options(mw_script_parse_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(mw_script_parse_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  mw_target_flags(mw_script_parse_fuzz)
endif()

# Writes OUTPUT, a C++ source with one byte array per file of INPUTS (a ;-list), named after the
# file (cursor1.cur -> mw_resource_data::cursor1_cur, with cursor1_cur_size).
# Run at build time: cmake -DOUTPUT=<file.cpp> -DINPUTS=<a;b> -P embed.cmake
if(NOT OUTPUT OR NOT INPUTS)
  message(FATAL_ERROR "embed.cmake needs OUTPUT and INPUTS")
endif()

set(text "// Generated from the files in resources/ at build time; do not edit.\n")
string(APPEND text "namespace mw_resource_data {\n")
foreach(input IN LISTS INPUTS)
  get_filename_component(file_name "${input}" NAME)
  string(MAKE_C_IDENTIFIER "${file_name}" symbol)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    message(FATAL_ERROR "embed.cmake: ${input} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND text "extern const unsigned char ${symbol}[] = {\n    ${bytes}\n};\n")
  string(APPEND text "extern const unsigned int ${symbol}_size = ${size}u;\n")
endforeach()
string(APPEND text "}  // namespace mw_resource_data\n")

file(WRITE "${OUTPUT}" "${text}")

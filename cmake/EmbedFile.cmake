# Writes INPUT as a byte array into the C++ source OUTPUT, after checking
# that no message number is given twice (the table keeps one text a number,
# so a second one would silently replace the first).
cmake_policy(SET CMP0057 NEW)
file(STRINGS ${INPUT} lines ENCODING UTF-8 REGEX "^[0-9]+\t")
set(seen)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[0-9]+" number "${line}")
  if(number IN_LIST seen)
    message(FATAL_ERROR "${INPUT}: message ${number} is given twice")
  endif()
  list(APPEND seen ${number})
endforeach()

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated from messages.txt; do not edit.
#include <cstddef>
extern const unsigned char kMessageTableData[] = {
${bytes}0x00};
extern const std::size_t kMessageTableSize = ${size};
")

# Writes the bytes of IN as a C++ array named SYMBOL into OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
set(prefix "")
if(SIZE_WORD)
  math(EXPR b0 "${size} & 255")
  math(EXPR b1 "(${size} >> 8) & 255")
  math(EXPR b2 "(${size} >> 16) & 255")
  math(EXPR b3 "(${size} >> 24) & 255")
  set(prefix "${b0},${b1},${b2},${b3},")
  math(EXPR total "${size} + 4")
else()
  set(total ${size})
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp
  "// Generated from ${IN}; do not edit.\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "extern const unsigned ${SYMBOL}Size;\n"
  "alignas(16) const unsigned char ${SYMBOL}[${total} + 1] = {\n${prefix}${bytes}0};\n"
  "const unsigned ${SYMBOL}Size = ${total};\n")
file(RENAME ${OUT}.tmp ${OUT})

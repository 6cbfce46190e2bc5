# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n"
  "namespace tamsor::res {\n"
  "extern const unsigned char k${SYMBOL}Data[] = {\n${bytes}\n};\n"
  "extern const std::size_t k${SYMBOL}Size = ${size};\n}\n")

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// What a file named as build output is by its first bytes: each build tool's format beside the
// person's format that shares its name, and what tells neither.
#include "engine/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsor {
namespace {

std::string Bytes(const char* data, std::size_t size) {
  return std::string(data, size);
}

TEST(FileKind, theHeadTellsTheBuildToolsFormatFromAPersons) {
  const std::string zeros(64, '\0');
  const struct {
    const char16_t* name;
    std::string head;
    FileKind kind;
  } kCases[] = {
      {u"main.obj", Bytes("\x64\x86\x05\x00", 4) + zeros, FileKind::kBuildOutput},  // x64 COFF
      {u"MAIN.OBJ", Bytes("\x4c\x01\x02\x00", 4) + zeros, FileKind::kBuildOutput},  // x86 COFF
      {u"big.obj", Bytes("\x00\x00\xff\xff\x02\x00\x64\x86", 8) + zeros, FileKind::kBuildOutput},
      {u"unit.obj", Bytes("\x80\x08\x00\x06unit.c\x9c", 11), FileKind::kBuildOutput},  // OMF
      {u"x.obj",
       "\x7f"
       "ELF\x02\x01\x01" +
           zeros,
       FileKind::kBuildOutput},
      {u"lto.obj", "BC\xc0\xde" + zeros, FileKind::kBuildOutput},
      {u"ship.obj", "# Blender\r\n\r\nv 0 0 0\r\nf 1 2 3\r\n", FileKind::kWavefrontModel},
      {u"cube.obj", "\xef\xbb\xbfmtllib cube.mtl\no Cube\n", FileKind::kWavefrontModel},
      {u"note.obj", "vertex list\n", FileKind::kUnknown},  // text, but no model's keyword
      {u"exe.obj",
       Bytes("\x64\x86\x05\x00", 4) + Bytes("\0\0\0\0\0\0\0\0\0\0\0\0\xf0\x00", 14) + zeros,
       FileKind::kUnknown},  // an image's header, with its optional header: no object file
      {u"vc143.pdb",
       Bytes("Microsoft C/C++ MSF 7.00\r\n\x1a"
             "DS\0\0\0",
             32),
       FileKind::kBuildOutput},
      {u"vc60.pdb",
       "Microsoft C/C++ program database 2.00\r\n\x1a"
       "JG" +
           zeros,
       FileKind::kBuildOutput},
      {u"app.pdb", Bytes("BSJB\x01\x00\x01\x00", 8) + zeros, FileKind::kBuildOutput},  // portable
      {u"1abc.pdb", "REMARK   1\nATOM      1  N   MET A   1\n", FileKind::kProteinData},
      {u"book.pdb", "My Book" + std::string(53, '\0') + "BOOKMOBI" + std::string(10, '\0'),
       FileKind::kPalmDatabase},
      {u"vc143.idb",
       Bytes("Microsoft C/C++ MSF 7.00\r\n\x1a"
             "DS\0\0\0",
             32),
       FileKind::kBuildOutput},
      {u"crackme.idb", Bytes("IDA1\0\0", 6) + zeros, FileKind::kIdaDatabase},
      {u"app.opt", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + zeros, FileKind::kBuildOutput},
      {u"settings.opt", "verbose=1\n", FileKind::kTextOptions},
      {u"main.obj", "", FileKind::kUnknown},
      {u"random.obj", "\x01\x02\x03" + zeros, FileKind::kUnknown},
      {u"main.o", "v 0 0 0\n", FileKind::kUnknown},  // a name content never decides
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(KindOfHead(c.name, c.head), c.kind);
  }
  EXPECT_TRUE(ContentTells(u"A.PdB"));
  EXPECT_FALSE(ContentTells(u"a.pch"));
}

}  // namespace
}  // namespace tamsor

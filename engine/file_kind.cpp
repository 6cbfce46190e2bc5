// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/file_kind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/build_evidence.h"
#include "scheme/glob.h"

namespace tamsor {

namespace {

// Enough for a text file's comments and blank lines before its first record, and for every
// binary header told apart here.
constexpr std::size_t kHeadBytes = 4096;

enum class Type { kNone, kObj, kPdb, kIdb, kOpt };

Type TypeOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return Type::kNone;
  const std::u16string_view ext = name.substr(dot + 1);
  const auto is = [ext](std::u16string_view want) {
    return ext.size() == want.size() &&
           std::equal(ext.begin(), ext.end(), want.begin(),
                      [](char16_t a, char16_t b) { return FoldAsciiCase(a) == b; });
  };
  if (is(u"obj")) return Type::kObj;
  if (is(u"pdb")) return Type::kPdb;
  if (is(u"idb")) return Type::kIdb;
  if (is(u"opt")) return Type::kOpt;
  return Type::kNone;
}

unsigned Byte(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}
unsigned Le16(std::string_view s, std::size_t i) {
  return Byte(s, i) | Byte(s, i + 1) << 8;
}

// A COFF object's header: a machine Visual C++ or its tools build for, no optional header (an
// image has one), and a section count a compiler writes.
bool IsCoffObject(std::string_view h) {
  static constexpr std::array<unsigned, 12> kMachines = {
      0x014c,  // x86
      0x8664,  // x64
      0x01c0,  // ARM
      0x01c2,  // Thumb
      0x01c4,  // ARMv7
      0xaa64,  // ARM64
      0xa641,  // ARM64EC
      0xa64e,  // ARM64X
      0x0200,  // Itanium
      0x0166,  // MIPS
      0x01f0,  // PowerPC
      0x0000,  // unknown machine: resources converted to objects (cvtres)
  };
  if (h.size() < 20) return false;
  const unsigned machine = Le16(h, 0);
  if (std::find(kMachines.begin(), kMachines.end(), machine) == kMachines.end()) return false;
  const unsigned sections = Le16(h, 2);
  const unsigned optionalHeader = Le16(h, 16);
  return optionalHeader == 0 && sections > 0 && sections < 0xff00;
}

// The objects Visual C++ writes that are no plain COFF: an import object or a /bigobj or
// /GL object, both beginning with machine 0 and 0xFFFF.
bool IsAnonymousObject(std::string_view h) {
  return h.size() >= 8 && Le16(h, 0) == 0 && Le16(h, 2) == 0xffff;
}

bool IsElf(std::string_view h) {
  return h.starts_with(
      "\x7f"
      "ELF");
}

bool IsMachO(std::string_view h) {
  static constexpr std::string_view kMagic[] = {"\xfe\xed\xfa\xce", "\xfe\xed\xfa\xcf",
                                                "\xce\xfa\xed\xfe", "\xcf\xfa\xed\xfe"};
  return std::any_of(std::begin(kMagic), std::end(kMagic),
                     [h](std::string_view m) { return h.starts_with(m); });
}

bool IsBitcode(std::string_view h) {
  return h.starts_with("BC\xc0\xde") || h.starts_with("\xde\xc0\x17\x0b");
}

// An OMF object (Borland, Watcom, old Microsoft): a THEADR or LHEADR record, its length taking
// in the module's name and a checksum byte.
bool IsOmf(std::string_view h) {
  if (h.size() < 5 || (Byte(h, 0) != 0x80 && Byte(h, 0) != 0x82)) return false;
  const unsigned length = Le16(h, 1);
  const unsigned nameLength = Byte(h, 3);
  return nameLength > 0 && length == nameLength + 2;
}

// A program database: MSF 7.00, the "program database 2.00" of Visual C++ 6, or a portable
// one (.NET metadata).
bool IsProgramDatabase(std::string_view h) {
  return h.starts_with(
             "Microsoft C/C++ MSF 7.00\r\n\x1a"
             "DS") ||
         h.starts_with(
             "Microsoft C/C++ program database 2.00\r\n\x1a"
             "JG") ||
         h.starts_with("BSJB");
}

bool IsCompoundFile(std::string_view h) {
  return h.starts_with("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1");
}

// Text: no NUL nor other control bytes but the usual white space, on every byte read.
bool IsText(std::string_view h) {
  return !h.empty() && std::all_of(h.begin(), h.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\n' || c == '\r' || c == '\t' || c == '\f';
  });
}

// The first line of text that is neither blank nor a comment (after a byte-order mark); empty
// when the head holds none.
std::string_view FirstRecord(std::string_view h, char comment) {
  if (h.starts_with("\xef\xbb\xbf")) h.remove_prefix(3);
  while (!h.empty()) {
    const std::size_t end = std::min(h.find('\n'), h.size());
    std::string_view line = h.substr(0, end);
    h.remove_prefix(std::min(end + 1, h.size()));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || (comment && line.front() == comment)) continue;
    return line;
  }
  return {};
}

// The first word of a record, and whether something follows it.
bool StartsWithKeyword(std::string_view line, std::string_view word) {
  return line.starts_with(word) &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

bool IsWavefront(std::string_view h) {
  static constexpr std::string_view kKeywords[] = {
      "v",    "vt",     "vn",     "vp",     "f",    "l",    "p",     "o",    "g",
      "s",    "mtllib", "usemtl", "cstype", "deg",  "curv", "curv2", "surf", "bmat",
      "step", "parm",   "trim",   "hole",   "scrv", "sp",   "end",   "con",  "mg"};
  const std::string_view line = FirstRecord(h, '#');
  return std::any_of(std::begin(kKeywords), std::end(kKeywords),
                     [line](std::string_view k) { return StartsWithKeyword(line, k); });
}

bool IsProteinData(std::string_view h) {
  static constexpr std::string_view kRecords[] = {
      "HEADER", "TITLE ", "COMPND", "SOURCE", "KEYWDS", "EXPDTA", "AUTHOR", "REVDAT", "REMARK",
      "SEQRES", "ATOM  ", "HETATM", "CRYST1", "MODEL ", "OBSLTE", "SPLIT ", "CAVEAT", "NUMMDL",
      "MDLTYP", "JRNL  ", "DBREF ", "HELIX ", "SHEET ", "ORIGX1", "SCALE1"};
  const std::string_view line = FirstRecord(h, 0);
  return line.size() >= 6 &&
         std::any_of(std::begin(kRecords), std::end(kRecords),
                     [line](std::string_view r) { return line.substr(0, 6) == r; });
}

// A Palm database's 78-byte header: a NUL-padded name, then at 60 and 64 its type and creator
// (four printable characters each, as "BOOK" "MOBI" or "TEXt" "REAd").
bool IsPalmDatabase(std::string_view h) {
  if (h.size() < 78) return false;
  const std::size_t nul = h.substr(0, 32).find('\0');
  if (nul == 0 || nul == std::string_view::npos) return false;
  const auto printable = [h](std::size_t from) {
    for (std::size_t i = from; i < from + 4; ++i) {
      if (Byte(h, i) < 0x20 || Byte(h, i) > 0x7e) return false;
    }
    return true;
  };
  return printable(60) && printable(64) && Le16(h, 76) < 0x8000;
}

bool IsIdaDatabase(std::string_view h) {
  return h.starts_with("IDA0") || h.starts_with("IDA1") || h.starts_with("IDA2");
}

}  // namespace

bool ContentTells(std::u16string_view name) {
#ifdef TAMSOR_NO_CONTENT_CHECKS
  return name.empty();  // never: what the reads cost is measured against this
#else
  return TypeOf(name) != Type::kNone;
#endif
}

FileKind KindOfHead(std::u16string_view name, std::string_view h) {
  if (h.empty()) return FileKind::kUnknown;
  switch (TypeOf(name)) {
    case Type::kNone:
      return FileKind::kUnknown;
    case Type::kObj:
      if (IsCoffObject(h) || IsAnonymousObject(h) || IsElf(h) || IsMachO(h) || IsBitcode(h) ||
          IsOmf(h)) {
        return FileKind::kBuildOutput;
      }
      return IsText(h) && IsWavefront(h) ? FileKind::kWavefrontModel : FileKind::kUnknown;
    case Type::kPdb:
      if (IsProgramDatabase(h)) return FileKind::kBuildOutput;
      if (IsPalmDatabase(h)) return FileKind::kPalmDatabase;
      return IsText(h) && IsProteinData(h) ? FileKind::kProteinData : FileKind::kUnknown;
    case Type::kIdb:
      if (IsProgramDatabase(h)) return FileKind::kBuildOutput;
      return IsIdaDatabase(h) ? FileKind::kIdaDatabase : FileKind::kUnknown;
    case Type::kOpt:
      if (IsCompoundFile(h)) return FileKind::kBuildOutput;
      return IsText(h) ? FileKind::kTextOptions : FileKind::kUnknown;
  }
  return FileKind::kUnknown;
}

FileKind KindOfFile(FileSystem& fs, int dirfd, const char* name, std::u16string_view wideName,
                    FileStat* seen) {
  std::string head;
  if (!ReadHead(fs, dirfd, name, kHeadBytes, &head, seen)) return FileKind::kUnknown;
  return KindOfHead(wideName, head);
}

}  // namespace tamsor

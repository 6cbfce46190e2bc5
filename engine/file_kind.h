// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// What a file is by its first bytes, for the types a build tool shares with a person's formats:
// an object file named .obj, or a 3D model; a program database named .pdb, or a protein's.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file_system.h"

namespace tamsor {

enum class FileKind : unsigned char {
  kUnknown,      // neither told apart (also an empty file, or one that cannot be read)
  kBuildOutput,  // the build tool's own format (COFF, ELF, OMF, MSF, ...)
  // A person's formats, each named by its reason.
  kWavefrontModel,  // a 3D model (Wavefront OBJ text)
  kProteinData,     // a Protein Data Bank file (text records)
  kPalmDatabase,    // a Palm database, such as an e-book
  kIdaDatabase,     // an IDA disassembly database
  kTextOptions,     // options written as text (a .opt Visual C++ 6 writes is a compound file)
};

// Whether files named so can be told apart by what they hold (.obj, .pdb, .idb, .opt, in any
// case). Anything else they hold (plain text too) is no evidence either way.
bool ContentTells(std::u16string_view name);

// What the head of a file named `name` (a type ContentTells) says it is.
FileKind KindOfHead(std::u16string_view name, std::string_view head);

// The same for the file `name` of the open directory `dirfd`, reading at most a few kilobytes of
// it (never following a link); kUnknown when it cannot be read. `seen` as for ReadHead: the
// entry's look, taken from the opened file (an empty one is not read).
FileKind KindOfFile(FileSystem& fs, int dirfd, const char* name, std::u16string_view wideName,
                    FileStat* seen = nullptr);

}  // namespace tamsor

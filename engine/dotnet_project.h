// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// What a .NET project file (.csproj, .vbproj, .fsproj) says its build writes into its output
// folder and what it needs there, read as text and never run: a bounded subset of MSBuild. A
// value with anything left that this cannot resolve (another property, a property function, an
// environment variable) is no evidence and is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/project_text.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace tamsor {

struct DotNetReference {
  std::string name;      // the assembly's simple name ("log4net" of "log4net, Version=...")
  std::string hintPath;  // '/'-separated, relative to the project folder or absolute; may be empty
  bool resolved = true;  // false: the hint path has a part this cannot resolve
};

// A file the project marks to be copied to the output folder.
struct DotNetCopy {
  std::string source;  // relative to the project folder, '/'-separated
  std::string target;  // relative to the output folder
};

struct DotNetProject {
  bool sdkStyle = false;
  // Every name the target is built under (AssemblyName in each configuration, or the file's
  // stem when none is given).
  std::vector<std::string> assemblyNames;
  std::vector<DotNetReference> references;
  std::vector<std::string> projectReferences;  // other project files, relative, '/'-separated
  std::vector<DotNetCopy> copies;
  std::string intermediateBase;  // BaseIntermediateOutputPath; "obj" unless set; empty: unresolved
  // Where the target is built, from the project's folder, case folded, '/'-separated, a
  // configuration or platform left as "*" (bin/* unless set): each configuration's OutputPath,
  // and below it for an SDK-style project the framework's and the runtime's folders.
  std::vector<std::string> outputFolders;
  bool documentation = false;  // the build writes the target's XML documentation
};

// Parses the text of the project file named `fileName` (its bytes: UTF-8, or UTF-16 with a
// byte-order mark). Ok with what could be read; an error when the text is no project file.
Result<DotNetProject> ParseDotNetProject(std::string_view bytes, std::string_view fileName);

// Reads and parses the project file `name` of the open directory: never through a link, never
// waiting on a FIFO, never more than a few megabytes.
Result<DotNetProject> ReadDotNetProject(FileSystem& fs, int dirfd, const char* name);

// Whether the file name is a .NET project file's (in any case).
bool IsDotNetProjectFile(std::string_view name);

}  // namespace tamsor

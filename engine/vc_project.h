// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Where a Visual C++ project (.dsp, .vcproj, .vcxproj) builds: its output and intermediate
// folders and its target in each configuration it declares, read as text and never run, with
// Visual Studio's defaults and the standard macros worked out. A bounded subset of what the
// tools do: a value with anything left this cannot tell (an import or a property sheet, another
// property, an environment variable, a condition it cannot decide) is no evidence, never the
// part that resolved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace tamsor {

struct VcConfiguration {
  std::string name;    // "Debug|Win32"
  std::string outDir;  // from the project's folder, '/'-separated; empty: not known
  std::string intDir;  // the same
  std::string target;  // the file the build makes in outDir ("App.exe"); empty: not known
};

struct VcProject {
  std::vector<VcConfiguration> configurations;
  std::vector<std::string> sources;  // what it compiles or lists, from its folder
};

// What the project's macros stand for that its file does not say.
struct VcPlace {
  // From the project's folder to the folder of the solution it is built in ("." when beside
  // it); empty when there is none that is known.
  std::string solutionDir;
  std::string solutionName;
};

// Whether the name is a Visual C++ project file's (.dsp, .vcproj, .vcxproj, in any case).
bool IsVcProjectFile(std::string_view name);

// Parses the project file named `fileName` (its bytes: UTF-8, or UTF-16 with a byte-order
// mark; a .dsp as the text Visual C++ 6 writes). An error when it is no such project.
Result<VcProject> ParseVcProject(std::string_view bytes, std::string_view fileName,
                                 const VcPlace& place);
// Reads and parses it from the open directory, as ReadDotNetProject does.
Result<VcProject> ReadVcProject(FileSystem& fs, int dirfd, const char* name, const VcPlace& place);

// The Visual C++ project files a solution's text names, from its folder, '/'-separated.
std::vector<std::string> SolutionProjects(std::string_view bytes);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Where a Visual C++ project builds, as its project file says: read with the defaults and the
// macros, and used as evidence only where nothing is left to doubt.
#include "engine/vc_project.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "tests/engine/row_sets.h"
#include "tests/engine/tree_case.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

// A .vcxproj as Visual Studio 2019 writes it, with `extra` in its last property group.
std::string Vcxproj(const std::string& extra, const std::string& type = "Application",
                    const std::string& imports = "") {
  return R"p(<?xml version="1.0" encoding="utf-8"?>
<Project DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <ItemGroup Label="ProjectConfigurations">
    <ProjectConfiguration Include="Debug|Win32"><Configuration>Debug</Configuration><Platform>Win32</Platform></ProjectConfiguration>
    <ProjectConfiguration Include="Release|x64"><Configuration>Release</Configuration><Platform>x64</Platform></ProjectConfiguration>
  </ItemGroup>
  <Import Project="$(VCTargetsPath)\Microsoft.Cpp.Default.props" />
  <PropertyGroup Label="Configuration"><ConfigurationType>)p" +
         type + R"p(</ConfigurationType></PropertyGroup>
  <ImportGroup Label="PropertySheets">
    <Import Project="$(UserRootDir)\Microsoft.Cpp.$(Platform).user.props" Condition="exists('$(UserRootDir)\Microsoft.Cpp.$(Platform).user.props')" />)p" +
         imports + R"p(
  </ImportGroup>
  <PropertyGroup>)p" +
         extra + R"p(</PropertyGroup>
  <ItemGroup><ClCompile Include="src\main.cpp" /><ClInclude Include="src\main.h" /></ItemGroup>
  <Import Project="$(VCTargetsPath)\Microsoft.Cpp.targets" />
</Project>
)p";
}

const char* const kVcproj = R"p(<?xml version="1.0" encoding="Windows-1252"?>
<VisualStudioProject ProjectType="Visual C++" Version="9.00" Name="Viewer">
  <Configurations>
    <Configuration Name="Debug|Win32" OutputDirectory="$(SolutionDir)$(ConfigurationName)"
        IntermediateDirectory="$(ConfigurationName)" ConfigurationType="1">
      <Tool Name="VCLinkerTool" OutputFile="$(OutDir)\$(ProjectName)d.exe" />
    </Configuration>
    <Configuration Name="Release|Win32" ConfigurationType="2" />
  </Configurations>
  <Files><Filter Name="Source Files"><File RelativePath=".\viewer.cpp" /></Filter></Files>
</VisualStudioProject>
)p";

const char* const kDsp =
    "# Microsoft Developer Studio Project File - Name=\"Game\" - Package Owner=<4>\r\n"
    "# TARGTYPE \"Win32 (x86) Application\" 0x0101\r\n"
    "!IF  \"$(CFG)\" == \"Game - Win32 Release\"\r\n"
    "# PROP Output_Dir \"Bin\"\r\n"
    "# PROP Intermediate_Dir \"Obj\"\r\n"
    "# ADD LINK32 kernel32.lib /nologo /subsystem:windows /machine:I386\r\n"
    "!ELSEIF  \"$(CFG)\" == \"Game - Win32 Debug\"\r\n"
    "# PROP Output_Dir \"\"\r\n"
    "# PROP Intermediate_Dir \"Debug\"\r\n"
    "# ADD LINK32 kernel32.lib /nologo /out:\"..\\Tools\\Game.exe\"\r\n"
    "!ENDIF \r\n"
    "# Begin Target\r\n"
    "# Begin Source File\r\n"
    "SOURCE=.\\GAME.CPP\r\n"
    "# End Source File\r\n"
    "# End Target\r\n";

struct Parsed {
  std::string name, outDir, intDir, target;
  bool operator==(const Parsed&) const = default;
};

std::vector<Parsed> Configurations(const std::string& text, const std::string& file,
                                   const VcPlace& place) {
  Result<VcProject> read = ParseVcProject(text, file, place);
  EXPECT_TRUE(read.ok());
  std::vector<Parsed> out;
  if (!read.ok()) return out;
  for (const VcConfiguration& c : read.value().configurations) {
    out.push_back({c.name, c.outDir, c.intDir, c.target});
  }
  return out;
}

TEST(VcProject, eachFormatSaysWhereEachConfigurationBuilds) {
  struct Case {
    const char* what;
    std::string text;
    std::string file;
    VcPlace place;
    std::vector<Parsed> configurations;
  };
  const VcPlace inSolution{"..", "Suite"};
  const std::vector<Case> cases = {
      {"Visual Studio's defaults",
       Vcxproj(""),
       "App.vcxproj",
       inSolution,
       {{"Debug|Win32", "../Debug", "Debug", "App.exe"},
        {"Release|x64", "../x64/Release", "x64/Release", "App.exe"}}},
      {"folders of its own, a library named otherwise",
       Vcxproj("<OutDir>$(SolutionDir)bin\\$(Platform)\\</OutDir>"
               "<IntDir>build\\obj\\$(Configuration)\\</IntDir><TargetName>core</TargetName>",
               "DynamicLibrary"),
       "Core.vcxproj",
       inSolution,
       {{"Debug|Win32", "../bin/Win32", "build/obj/Debug", "core.dll"},
        {"Release|x64", "../bin/x64", "build/obj/Release", "core.dll"}}},
      {"no solution known: the default output folder cannot be told",
       Vcxproj(""),
       "App.vcxproj",
       {},
       {{"Debug|Win32", "", "Debug", ""}, {"Release|x64", "", "x64/Release", ""}}},
      {"a condition it cannot decide, and a folder set empty",
       Vcxproj("<OutDir Condition=\"exists('x')\">out\\</OutDir><IntDir></IntDir>"),
       "App.vcxproj",
       inSolution,
       {{"Debug|Win32", "", "", ""}, {"Release|x64", "", "", ""}}},
      {"a property sheet may move everything",
       Vcxproj("", "Application", "<Import Project=\"..\\common.props\" />"),
       "App.vcxproj",
       inSolution,
       {}},
      {"another property",
       Vcxproj("<IntDir>$(BuildRoot)\\obj\\</IntDir>"),
       "App.vcxproj",
       inSolution,
       {{"Debug|Win32", "../Debug", "", "App.exe"},
        {"Release|x64", "../x64/Release", "", "App.exe"}}},
      {"Visual Studio 2008",
       kVcproj,
       "Viewer.vcproj",
       {".", "Viewer"},
       {{"Debug|Win32", "Debug", "Debug", "Viewerd.exe"},
        {"Release|Win32", "Release", "Release", "Viewer.dll"}}},
      {"Visual C++ 6, with a program written elsewhere and one built in place",
       kDsp,
       "GAME.DSP",
       {},
       {{"Game - Win32 Release", "Bin", "Obj", "Game.exe"},
        {"Game - Win32 Debug", "", "Debug", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Configurations(c.text, c.file, c.place), c.configurations);
  }
}

TEST(VcProject, whatIsNoProjectIsSaid) {
  for (const auto& [text, file] : std::vector<std::pair<std::string, std::string>>{
           {"<Project", "App.vcxproj"},
           {"<VisualStudioProject Name=\"x\"/>", "App.vcxproj"},
           {"not a project", "App.vcproj"},
           {"# a text file\r\n", "App.dsp"}}) {
    EXPECT_FALSE(ParseVcProject(text, file, {}).ok()) << text;
  }
}

TEST(VcProject, aSolutionNamesItsVisualCppProjects) {
  const std::string sln =
      "Microsoft Visual Studio Solution File, Format Version 12.00\r\n"
      "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"App\", \"App\\App.vcxproj\", "
      "\"{1}\"\r\nEndProject\r\n"
      "Project(\"{FAE04EC0-301F-11D3-BF4B-00C04F79EFBC}\") = \"Tool\", \"Tool\\Tool.csproj\", "
      "\"{2}\"\r\nEndProject\r\n"
      "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"Old\", \"..\\old\\Old.vcproj\", "
      "\"{3}\"\r\nEndProject\r\n";
  EXPECT_EQ(SolutionProjects(sln),
            (std::vector<std::string>{"App/App.vcxproj", "../old/Old.vcproj"}));
}

struct Case {
  const char* what;
  const char* preset;
  std::vector<std::string> tree;
  std::vector<test::FileText> contents;
  std::set<std::string> deleted;
};

const char* const kSolution =
    "Microsoft Visual Studio Solution File, Format Version 12.00\r\n"
    "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"App\", \"App\\App.vcxproj\", "
    "\"{1}\"\r\nEndProject\r\n";

const std::vector<std::string> kSolutionTree = {"s/App/src/main.cpp",
                                                "s/App/src/main.h",
                                                "s/App/build/x64/main.obj",
                                                "s/App/build/x64/App.tlog",
                                                "s/App/build/x64/notes.txt",
                                                "s/App/build/Win32/main.obj",
                                                "s/x64/Release/App.exe",
                                                "s/x64/Release/App.pdb",
                                                "s/x64/Release/tool.exe",
                                                "s/x64/Release/config.ini",
                                                "s/DATA/App.exe",
                                                "s/Debug/App.exe",
                                                "s/Debug/App.ilk"};

std::vector<test::FileText> SolutionWith(const std::string& project,
                                         std::vector<test::FileText> more = {}) {
  more.push_back({"s/App.sln", kSolution});
  more.push_back({"s/App/App.vcxproj", project});
  return more;
}

const std::vector<Case>& Cases() {
  static const std::string folders = "<IntDir>build\\$(Platform)\\</IntDir>";
  static const std::vector<Case> cases = {
      {"what its project file names goes, whatever the folder is called; a program it did not "
       "build stays",
       "visual-studio",
       kSolutionTree,
       SolutionWith(Vcxproj(folders)),
       {"s/App/build/x64/main.obj", "s/App/build/x64/App.tlog", "s/App/build/Win32/main.obj",
        "s/App/build/Win32/", "s/x64/Release/App.exe", "s/x64/Release/App.pdb", "s/Debug/App.exe",
        "s/Debug/App.ilk", "s/Debug/"}},
      {"a solution's shared output folder: the target and what the linker wrote beside it go, "
       "what others put there stays",
       "visual-studio",
       {"s/bin/App.exe", "s/bin/App.pdb", "s/bin/App.ilk", "s/bin/vendor.dll", "s/bin/vendor.pdb",
        "s/bin/vendor.dll.manifest", "s/bin/build.log", "s/bin/tool.obj"},
       SolutionWith(Vcxproj("<OutDir>$(SolutionDir)bin\\</OutDir>")),
       {"s/bin/App.exe", "s/bin/App.pdb", "s/bin/App.ilk"}},
      {"the classic scheme goes by names and places as it always did",
       "classic",
       kSolutionTree,
       SolutionWith(Vcxproj(folders)),
       {"s/Debug/App.ilk", "s/Debug/App.exe", "s/Debug/", "s/x64/Release/App.pdb"}},
      {"a property sheet may move every folder: only names and places",
       "visual-studio",
       kSolutionTree,
       SolutionWith(Vcxproj(folders, "Application", "<Import Project=\"..\\common.props\" />")),
       {"s/Debug/App.ilk", "s/x64/Release/App.pdb"}},
      {"so may a Directory.Build.props above the project",
       "visual-studio",
       {"s/Directory.Build.props", "s/App/build/x64/main.obj", "s/x64/Release/App.exe"},
       SolutionWith(Vcxproj(folders)),
       {}},
      {"a folder that holds the sources is no build folder, nor the project's own, nor one "
       "above it",
       "visual-studio",
       {"s/App/src/main.cpp", "s/App/src/main.obj", "s/App/App.obj", "s/top.obj"},
       SolutionWith(Vcxproj("<IntDir Condition=\"'$(Configuration)'=='Debug'\">src\\</IntDir>"
                            "<IntDir Condition=\"'$(Configuration)'=='Release'\">.\\</IntDir>"
                            "<OutDir>..\\..\\</OutDir>")),
       {}},
      {"Visual C++ 6 in upper case: its Obj folder and its program in Bin",
       "visual-studio",
       {"g/GAME.CPP", "g/OBJ/GAME.OBJ", "g/OBJ/GAME.PCH", "g/OBJ/VC60.IDB", "g/BIN/GAME.EXE",
        "g/BIN/LEVELS.DAT", "g/DEBUG/GAME.OBJ", "g/DEBUG/"},
       {{"g/GAME.DSP", kDsp}},
       {"g/OBJ/GAME.OBJ", "g/OBJ/GAME.PCH", "g/OBJ/VC60.IDB", "g/OBJ/", "g/BIN/GAME.EXE",
        "g/DEBUG/GAME.OBJ", "g/DEBUG/"}},
      {"a project file that makes no sense names nothing",
       "visual-studio",
       {"m/build/a.obj"},
       {{"m/App.vcxproj", "<Project><PropertyGroup><IntDir>build"}},
       {}},
  };
  return cases;
}

CleanRequest Request(const std::string& dir, const char* preset) {
  return test::PresetRun(dir, preset);
}

TEST(VcProjectRun, theProjectFileNamesBuildFoldersAndTargetsAndThePreviewAgrees) {
  test::ScopedConfigHome config;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::MakeCaseTree(dir.path(), c.tree, c.contents);
    test::ExpectPreviewAndRunDelete(dir.path(), Request(dir.path(), c.preset), c.deleted);
  }
}

}  // namespace
}  // namespace tamsor

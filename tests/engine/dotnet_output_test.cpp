// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A .NET project's output folder, decided by its project file: what the build wrote goes, what
// the project needs from there and what a person put there stay.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "engine/dotnet_project.h"
#include "engine/vc_project.h"
#include "tests/engine/row_sets.h"
#include "tests/engine/tree_case.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

// A Visual Studio 2008 C# project: a vendor grid referenced on another machine's share, a chart
// control with no path at all (MSBuild then finds it in the output folder), log4net from the
// tree, another project of the solution, its App.config and a data file copied to the output.
const char* const kOldProject = R"(<?xml version="1.0" encoding="utf-8"?>
<Project ToolsVersion="3.5" DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <Configuration Condition=" '$(Configuration)' == '' ">Debug</Configuration>
    <OutputType>WinExe</OutputType>
    <AssemblyName>WinApp</AssemblyName>
  </PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' ">
    <OutputPath>bin\Debug\</OutputPath>
  </PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Release|AnyCPU' ">
    <OutputPath>bin\Release\</OutputPath>
  </PropertyGroup>
  <ItemGroup>
    <Reference Include="System" />
    <Reference Include="Vendor.Grid, Version=2.1.0.0, Culture=neutral, PublicKeyToken=9f2c">
      <SpecificVersion>False</SpecificVersion>
      <HintPath>\\build-server\libs\Vendor.Grid.dll</HintPath>
    </Reference>
    <Reference Include="Vendor.Chart" />
    <Reference Include="log4net"><HintPath>..\lib\log4net.dll</HintPath></Reference>
  </ItemGroup>
  <ItemGroup>
    <Compile Include="Main.cs" />
    <None Include="App.config" />
    <Content Include="data\levels.dat">
      <CopyToOutputDirectory>PreserveNewest</CopyToOutputDirectory>
    </Content>
  </ItemGroup>
  <ItemGroup>
    <ProjectReference Include="..\Core\Core.csproj"><Name>Core</Name></ProjectReference>
  </ItemGroup>
  <Import Project="$(MSBuildToolsPath)\Microsoft.CSharp.targets" />
</Project>
)";

// The assembly name differs from the file name Core.csproj on purpose: Company.Core.dll can be
// known as build output only by opening the referenced project and reading this element, not from
// the path or the Name in the reference.
const char* const kCoreProject =
    "<Project ToolsVersion=\"3.5\"><PropertyGroup><AssemblyName>Company.Core</AssemblyName>"
    "</PropertyGroup></Project>";

// Puts a zero byte after each character and the two-byte mark FF FE in front, so "A" becomes FF FE
// 41 00. That is right for ASCII input alone. The result is full of zero bytes, so it has to
// travel as a std::string; a C string would end after the first letter.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Parses one project twice, as plain bytes and as UTF-16, and expects the same answers. The XML
// declaration inside says utf-8 both times, so the second round also shows that the byte order
// mark outweighs what the declaration claims.
TEST(DotNetProject, readsWhatTheBuildWritesAndNeeds) {
  for (const std::string& bytes : {std::string(kOldProject), Utf16Le(kOldProject)}) {
    Result<DotNetProject> read = ParseDotNetProject(bytes, "WinApp.csproj");
    ASSERT_TRUE(read.ok());
    const DotNetProject& p = read.value();
    EXPECT_FALSE(p.sdkStyle);
    EXPECT_EQ(p.assemblyNames, std::vector<std::string>{"WinApp"});
    // System, Vendor.Grid, Vendor.Chart and log4net, in file order. This is an ASSERT because the
    // lines below index into the list.
    ASSERT_EQ(p.references.size(), 4u);
    EXPECT_EQ(p.references[1].name, "Vendor.Grid");
    // Backslashes come out as slashes, and the double one that starts a network share is kept as a
    // double slash instead of being folded into one.
    EXPECT_EQ(p.references[1].hintPath, "//build-server/libs/Vendor.Grid.dll");
    // Vendor.Chart has no HintPath, and the empty string is how that is told.
    EXPECT_EQ(p.references[2].hintPath, "");
    EXPECT_EQ(p.references[3].hintPath, "../lib/log4net.dll");
    EXPECT_EQ(p.projectReferences, std::vector<std::string>{"../Core/Core.csproj"});
    ASSERT_EQ(p.copies.size(), 1u);
    EXPECT_EQ(p.copies[0].source, "data/levels.dat");
    // The item names no other place for the copy, so the target repeats the source's relative
    // path, its data folder included.
    EXPECT_EQ(p.copies[0].target, "data/levels.dat");
    EXPECT_EQ(p.outputFolders, (std::vector<std::string>{"bin/debug", "bin/release"}));
    EXPECT_FALSE(p.documentation);
  }
}

// Each row is parsed as if its file were called Tool.csproj, which is where the name Tool comes
// from when a project gives no AssemblyName. An AssemblyName that is there but can't be worked out
// gives an empty list instead of falling back to Tool, since a wrong name could get a person's
// file deleted.
TEST(DotNetProject, resolvesOnlyWhatItCanTell) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    std::vector<std::string> names;
    bool sdk;
    std::string hint;  // of the first reference; "?" when it could not be resolved
  };
  // Covers the rows that differ in their properties alone; rows that need items or attributes on
  // the root spell out the whole document.
  const auto project = [](const std::string& inside) {
    return "<Project><PropertyGroup>" + inside + "</PropertyGroup></Project>";
  };
  // For the macro row, $(MSBuildProjectName).Cli becomes Tool.Cli, because that macro follows from
  // the file name. $(RootNamespace) and $(SolutionDir) do not, so the first yields no name and the
  // second an unresolved hint. In the escaped row %20 has a single percent sign and is passed
  // through undecoded, while %LIBS% is a pair around a name and counts as a variable.
  const std::vector<Case> cases = {
      {"SDK-style, named after its file",
       "<Project Sdk=\"Microsoft.NET.Sdk\"></Project>",
       true,
       {"Tool"},
       true,
       ""},
      {"SDK named by an element",
       "<Project><Sdk Name=\"Microsoft.NET.Sdk\" /></Project>",
       true,
       {"Tool"},
       true,
       ""},
      {"the project's own name as a macro",
       project("<AssemblyName>$(MSBuildProjectName).Cli</AssemblyName>"),
       true,
       {"Tool.Cli"},
       false,
       ""},
      {"a name from another property is no evidence",
       project("<AssemblyName>$(RootNamespace)</AssemblyName>"),
       true,
       {},
       false,
       ""},
      {"each configuration's name",
       project("<AssemblyName>A</AssemblyName><AssemblyName>B</AssemblyName>"),
       true,
       {"A", "B"},
       false,
       ""},
      {"a hint through the solution's folder",
       "<Project><ItemGroup><Reference Include=\"X\"><HintPath>$(SolutionDir)lib\\X.dll"
       "</HintPath></Reference></ItemGroup></Project>",
       true,
       {"Tool"},
       false,
       "?"},
      {"a hint through an environment variable",
       "<Project><ItemGroup><Reference Include=\"X\"><HintPath>%LIBS%\\X.dll</HintPath>"
       "</Reference></ItemGroup></Project>",
       true,
       {"Tool"},
       false,
       "?"},
      {"an escaped space is no variable",
       "<Project><ItemGroup><Reference Include=\"X\"><HintPath>..\\my%20libs\\X.dll</HintPath>"
       "</Reference></ItemGroup></Project>",
       true,
       {"Tool"},
       false,
       "../my%20libs/X.dll"},
      {"not XML", "this is no project", false, {}, false, ""},
      {"another XML file", "<configuration><appSettings/></configuration>", false, {}, false, ""},
      {"empty", "", false, {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<DotNetProject> read = ParseDotNetProject(c.text, "Tool.csproj");
    ASSERT_EQ(read.ok(), c.ok);
    // A failed parse has no value to look at, so the other columns of such a row are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(read.value().assemblyNames, c.names);
    EXPECT_EQ(read.value().sdkStyle, c.sdk);
    // An empty hint means the row makes no claim about references. A reference without a HintPath
    // therefore can't be tested through this table; the test above does that.
    if (!c.hint.empty()) {
      ASSERT_EQ(read.value().references.size(), 1u);
      const DotNetReference& ref = read.value().references[0];
      // The resolved flag is looked at before the path, so a row with "?" passes whatever hintPath
      // holds for an unresolved reference.
      EXPECT_EQ(ref.resolved ? ref.hintPath : "?", c.hint);
    }
  }
}

// Project files are outside input: nesting a hundred thousand deep costs no stack, and a file
// made up of items costs a run no more than a real project's.
TEST(DotNetProject, madeUpFilesAreReadWithinBounds) {
  // None of the hundred thousand groups is closed, so the text also ends with all of them open,
  // and the parse is still expected to succeed.
  std::string deep = "<Project>";
  for (int i = 0; i < 100000; ++i) deep += "<ItemGroup>";
  deep += "<Reference Include=\"X\"/>";
  ASSERT_TRUE(ParseDotNetProject(deep, "Deep.csproj").ok());
  std::string many = "<Project><ItemGroup>";
  for (int i = 0; i < 20000; ++i) {
    // The escapes decode to "<&A" followed by the number, so reference R7 has the hint "<&A7".
    // Each item thus makes the reader do entity work as well as store a string.
    many += "<Reference Include=\"R" + std::to_string(i) + "\"><HintPath>&lt;&amp;&#x41;" +
            std::to_string(i) + "</HintPath></Reference>";
  }
  many += "</ItemGroup></Project>";
  Result<DotNetProject> read = ParseDotNetProject(many, "Many.csproj");
  ASSERT_TRUE(read.ok());
  // Twenty thousand references go in and 4096 come out: beyond the limit items are dropped and the
  // read still succeeds. A change of the limit in the parser has to be matched here.
  EXPECT_EQ(read.value().references.size(), 4096u);
  // The C++ project reader gets the same nesting, as it reads files from the same kind of source.
  std::string vc = "<Project>";
  for (int i = 0; i < 100000; ++i) vc += "<ItemGroup>";
  EXPECT_TRUE(ParseVcProject(vc, "Deep.vcxproj", {}).ok());
}

// The join works on the text alone, and none of these paths has to exist. In the first line ".."
// takes away b and "." vanishes, which leaves a/c/d.
TEST(DotNetProject, joinsPathsLexically) {
  EXPECT_EQ(JoinLexically("a/b", "../c/./d"), "a/c/d");
  // The first ".." uses up a, and the second has nothing left to remove, so it is kept in front: a
  // relative path may climb above its start.
  EXPECT_EQ(JoinLexically("a", "..\\..\\x"), "../x");
  // An absolute path can't do that. Two steps up from /top/p reach the root, the third would leave
  // it, and the empty string says there is no such path.
  EXPECT_EQ(JoinLexically("/top/p", "../../../x"), "");
  EXPECT_EQ(JoinLexically("./p", "bin/"), "p/bin");
  // When no part is left the result is ".", which keeps it apart from the empty string for a path
  // that can't be.
  EXPECT_EQ(JoinLexically(".", "."), ".");
}

// One tree and what a run must remove from it. Files whose bytes matter are in contents, and may
// be missing from tree. In deleted a folder ends in '/'; it stands alone when it goes whole, and
// beside its files when it goes because they left it empty.
struct Case {
  const char* what;
  std::vector<std::string> tree;
  std::vector<test::FileText> contents;
  std::set<std::string> deleted;
};

// Shared by two tests, and the order matters: eachFileThatStaysSaysWhy takes the first row and
// expects sentences about its files, so new rows belong after it.
const std::vector<Case>& Cases() {
  // In the first row the log4net.dll in bin has the same bytes as the one in s/lib and goes, as it
  // can be copied again. Vendor.Grid.dll and Vendor.Chart.dll have no such source and stay.
  // Debug/old/WinApp.exe stays too, having the right name in a folder the project does not build
  // into. In the second row the two log4net.dll differ in content, so the one in bin is kept.
  static const std::vector<Case> cases = {
      {"an old project's bin: what the build wrote goes; the references it needs, its settings "
       "and what a person put there stay",
       {"s/App.sln",
        "s/App/Main.cs",
        "s/App/App.config",
        "s/App/data/levels.dat",
        "s/Core/Core.csproj",
        "s/App/bin/Debug/WinApp.exe",
        "s/App/bin/Debug/WinApp.pdb",
        "s/App/bin/Debug/WinApp.exe.config",
        "s/App/bin/Debug/WinApp.vshost.exe",
        "s/App/bin/Debug/Vendor.Grid.dll",
        "s/App/bin/Debug/Vendor.Chart.dll",
        "s/App/bin/Debug/log4net.dll",
        "s/App/bin/Debug/Company.Core.dll",
        "s/App/bin/Debug/Company.Core.pdb",
        "s/App/bin/Debug/settings.xml",
        "s/App/bin/Debug/skins/blue/skin.png",
        "s/App/bin/Debug/app.ico",
        "s/App/bin/Debug/data/levels.dat",
        "s/App/bin/Debug/de/WinApp.resources.dll",
        "s/App/bin/Release/WinApp.exe",
        "s/App/bin/Release/Vendor.Grid.dll",
        "s/App/bin/Debug/old/WinApp.exe",
        "s/App/obj/Debug/WinApp.csproj.FileListAbsolute.txt"},
       {{"s/App/WinApp.csproj", kOldProject},
        {"s/Core/Core.csproj", kCoreProject},
        {"s/lib/log4net.dll", "MZ log4net"},
        {"s/App/bin/Debug/log4net.dll", "MZ log4net"}},
       {"s/App/bin/Debug/WinApp.exe", "s/App/bin/Debug/WinApp.pdb",
        "s/App/bin/Debug/WinApp.exe.config", "s/App/bin/Debug/WinApp.vshost.exe",
        "s/App/bin/Debug/log4net.dll", "s/App/bin/Debug/Company.Core.dll",
        "s/App/bin/Debug/Company.Core.pdb", "s/App/bin/Debug/data/levels.dat",
        "s/App/bin/Debug/data/", "s/App/bin/Debug/de/WinApp.resources.dll", "s/App/bin/Debug/de/",
        "s/App/bin/Release/WinApp.exe", "s/App/obj/"}},
      {"a copy unlike its source is no copy; without an App.config the program's config stays; "
       "the program outside the folders it is built in stays",
       {"c/lib/log4net.dll", "c/p/bin/Debug/log4net.dll", "c/p/bin/Debug/WinApp.exe.config",
        "c/p/bin/Debug/WinApp.exe", "c/p/bin/WinApp.exe"},
       {{"c/p/WinApp.csproj", kOldProject},
        {"c/lib/log4net.dll", "MZ log4net 1.2.10"},
        {"c/p/bin/Debug/log4net.dll", "MZ log4net"}},
       {"c/p/bin/Debug/WinApp.exe"}},
      {"beside a reference's source only its assembly's files are copies: a settings file of the "
       "same name and size is the program's own",
       {"x/lib/config.xml", "x/p/bin/Debug/config.xml", "x/p/bin/Debug/App.exe"},
       {{"x/p/App.csproj",
         "<Project><PropertyGroup><OutputPath>bin\\Debug\\</OutputPath></PropertyGroup>"
         "<ItemGroup><Reference Include=\"N\"><HintPath>..\\lib\\N.dll</HintPath></Reference>"
         "</ItemGroup></Project>"},
        {"x/lib/N.dll", "MZ n"},
        {"x/lib/N.xml", "<doc/>"},
        {"x/p/bin/Debug/N.dll", "MZ n"},
        {"x/p/bin/Debug/N.xml", "<doc/>"},
        {"x/lib/config.xml", "<settings/>"},
        {"x/p/bin/Debug/config.xml", "<settings/>"}},
       {"x/p/bin/Debug/App.exe", "x/p/bin/Debug/N.dll", "x/p/bin/Debug/N.xml"}},
      {"a reference whose only other copy the same run deletes (NuGet's packages) stays",
       {"n/App.sln", "n/packages/repositories.config", "n/packages/N.1/lib/N.dll",
        "n/App/bin/Debug/N.dll", "n/App/bin/Debug/App.exe"},
       {{"n/App/App.csproj",
         "<Project><ItemGroup><Reference Include=\"N\"><HintPath>..\\packages\\N.1\\lib\\N.dll"
         "</HintPath></Reference></ItemGroup></Project>"}},
       {"n/packages/", "n/App/bin/Debug/App.exe"}},
      {"a restored SDK-style project's bin goes whole, packages' assemblies and all",
       {"k/obj/project.assets.json", "k/bin/Debug/net8.0/Lib.dll",
        "k/bin/Debug/net8.0/Newtonsoft.Json.dll", "k/bin/Debug/net8.0/Lib.deps.json"},
       {{"k/Lib.csproj", "<Project Sdk=\"Microsoft.NET.Sdk\"></Project>"}},
       {"k/bin/", "k/obj/"}},
      {"unless a reference points into it",
       {"r/obj/project.assets.json", "r/bin/Debug/Legacy.dll", "r/bin/Debug/Lib.dll"},
       {{"r/Lib.csproj",
         "<Project Sdk=\"Microsoft.NET.Sdk\"><ItemGroup><Reference Include=\"Legacy\">"
         "<HintPath>bin\\Debug\\Legacy.dll</HintPath></Reference></ItemGroup></Project>"}},
       {"r/bin/Debug/Lib.dll", "r/obj/"}},
      {"not restored: its packages' assemblies may be all there is",
       {"u/bin/Debug/net8.0/Lib.dll", "u/bin/Debug/net8.0/Newtonsoft.Json.dll"},
       {{"u/Lib.csproj", "<Project Sdk=\"Microsoft.NET.Sdk\"></Project>"}},
       {"u/bin/Debug/net8.0/Lib.dll"}},
      {"a project file that makes no sense leaves its bin alone",
       {"m/bin/App.dll", "m/obj/App.cache"},
       {{"m/App.csproj", "<Project"}},
       {"m/obj/"}},
  };
  return cases;
}

CleanRequest Request(const std::string& dir, const char* preset = "dotnet") {
  return test::PresetRun(dir, preset);
}

// Each row gets a temporary folder of its own, so no leftover of one case can count as a source or
// a marker for the next. The same expected set serves for the preview and for the run.
TEST(DotNetOutput, theProjectFileDecidesWhatGoesAndThePreviewSaysTheSame) {
  test::ScopedConfigHome config;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::MakeCaseTree(dir.path(), c.tree, c.contents);
    test::ExpectPreviewAndRunDelete(dir.path(), Request(dir.path()), c.deleted);
  }
}

// A scheme without the bin rule still meets bin/Debug by its name: there the project file only
// ever keeps what its build did not write.
TEST(DotNetOutput, schemesOfNamesKeepWhatNoBuildWroteInBin) {
  test::ScopedConfigHome config;
  struct Run {
    const char* preset;
    std::set<std::string> deleted;
  };
  // obj/Debug/ is listed together with a.obj since these schemes delete the file and then the
  // emptied folder, whereas the dotnet preset takes obj/ in one row.
  for (const Run& r : std::vector<Run>{
           {"visual-studio", {"p/bin/Debug/WinApp.pdb", "p/obj/Debug/a.obj", "p/obj/Debug/"}},
           {"classic",
            {"p/bin/Debug/WinApp.exe", "p/bin/Debug/WinApp.pdb", "p/obj/Debug/a.obj",
             "p/obj/Debug/"}}}) {
    SCOPED_TRACE(r.preset);
    test::TempDir dir;
    test::MakeTree(dir.path(),
                   {"p/bin/Debug/WinApp.exe", "p/bin/Debug/WinApp.pdb", "p/bin/Debug/app.log",
                    "p/bin/Debug/tool.exe", "p/bin/Debug/notes.pdb", "p/obj/Debug/a.obj"});
    test::WriteFile(dir / "p/WinApp.csproj", kOldProject);
    test::RowSets rows(dir.path());
    CleanRun(test::SystemFileSystem()).ScanAndDelete(Request(dir.path(), r.preset), rows);
    EXPECT_EQ(rows.done, r.deleted);
  }
}

// Checks the sentences and not just the outcome, so a change of wording in the reasons has to be
// made here as well.
TEST(DotNetOutput, eachFileThatStaysSaysWhy) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  const Case& c = Cases().front();
  test::MakeCaseTree(dir.path(), c.tree, c.contents);
  test::RowSets rows(dir.path());
  // RowSets fills reasons from skipped rows alone, each as "path: reason", which is the shape the
  // strings below are written in.
  CleanRun(test::SystemFileSystem()).Preview(Request(dir.path()), rows);
  const std::vector<std::string>& why = rows.reasons;
  // The sentence for bin/ names one file found inside by its full path. Which one is left open, so
  // just the beginning and the end are compared.
  EXPECT_NE(std::find_if(why.begin(), why.end(),
                         [&](const std::string& r) {
                           return r.starts_with("s/App/bin/: holds " + (dir / "s/App/bin/")) &&
                                  r.ends_with(
                                      ", which no build wrote or the project needs: "
                                      "walked, not removed whole");
                         }),
            why.end());
  for (const std::string& expected : {
           std::string("s/App/bin/Debug/Vendor.Grid.dll: WinApp.csproj references it, and this "
                       "is its only copy: left alone"),
           std::string("s/App/bin/Debug/Vendor.Chart.dll: WinApp.csproj references it, and this "
                       "is its only copy: left alone"),
           std::string("s/App/bin/Debug/settings.xml: no build of WinApp.csproj writes it here: "
                       "left alone"),
           std::string("s/App/bin/Debug/skins/blue/skin.png: no build of WinApp.csproj writes it "
                       "here: left alone"),
       }) {
    EXPECT_NE(std::find(why.begin(), why.end(), expected), why.end()) << expected;
  }
}

// Project files are outside input: a FIFO, a link or a huge file is no project, never a hang.
TEST(DotNetOutput, aProjectFileThatCannotBeReadLeavesTheFolderAlone) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  // App.dll carries the name each project would give its output, so it would be a candidate for
  // deletion if the project file beside it were accepted.
  test::MakeTree(dir.path(), {"f/bin/App.dll", "l/bin/App.dll", "h/bin/App.dll", "real.csproj"});
  // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever and the
  // test would hang instead of failing.
  ASSERT_EQ(mkfifo((dir / "f/App.csproj").c_str(), 0600), 0);
  ASSERT_EQ(symlink((dir / "real.csproj").c_str(), (dir / "l/App.csproj").c_str()), 0);
  // The link's target is a well-formed project, which leaves the link itself as the one reason to
  // refuse it.
  test::WriteFile(dir / "real.csproj", "<Project></Project>");
  // Nine MiB of spaces inside a well-formed project: the size is what stops this one, not a parse
  // error.
  test::WriteFile(dir / "h/App.csproj", "<Project>" + std::string(9u << 20, ' ') + "</Project>");
  test::RowSets rows(dir.path());
  CleanRun(test::SystemFileSystem()).ScanAndDelete(Request(dir.path()), rows);
  EXPECT_TRUE(rows.done.empty());
  // Each bin gets a single row for the folder, and App.dll inside gets none.
  EXPECT_EQ(rows.skipped, (std::set<std::string>{"f/bin/", "l/bin/", "h/bin/"}));
  // The set above already demands three skipped folders, so this loop can't pass by having nothing
  // to look at. All three causes share one message.
  for (const std::string& reason : rows.reasons) {
    EXPECT_NE(reason.find("cannot read the project file App.csproj"), std::string::npos) << reason;
  }
}

}  // namespace
}  // namespace tamsor

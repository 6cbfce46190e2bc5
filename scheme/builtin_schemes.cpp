// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/builtin_schemes.h"

#include <initializer_list>

#include "scheme/default_scheme.h"

namespace tamsor {

namespace {

enum Flags : unsigned { kNone = 0, kPattern = 1, kNocase = 2 };

// One rule of a built-in scheme. Level 1 is a child of the first node.
struct RuleRow {
  int level;
  char kind;  // 'f' file type, 'd' folder (removed once empty), 'w' whole folder, 'k' keep
  const char16_t* name;
  int checked;
  unsigned flags = kNone;
  const char16_t* guard = u"";
};

// Where a build puts its objects: a folder of one of these names between the listed directory
// and the file.
#define TAMSOR_BUILD_FOLDERS u"CMakeFiles|build|build-*|_build|cmake-build-*|obj|Debug|Release"
// Objects and coverage data go only beside a Makefile or build.ninja, or inside a build folder:
// an ELF reader's committed test objects stay.
const char16_t* const kObjectGuard =
    u"beside:Makefile|makefile|GNUmakefile|build.ninja;under:" TAMSOR_BUILD_FOLDERS;
// A solution's own state goes only beside the solution.
const char16_t* const kBesideSolution = u"beside:*.sln";

// Intermediates of Visual C++ builds, found in Debug and Release folders (at any depth, in
// either case) and nowhere else: a 3D model "*.obj" or a protein "*.pdb" elsewhere stays.
const std::initializer_list<RuleRow> kBuildFolderFiles = {
    {2, 'f', u"*.obj", 1},
    {2, 'f', u"*.pch", 1},
    {2, 'f', u"*.pdb", 1},
    {2, 'f', u"*.idb", 1},
    {2, 'f', u"*.ilk", 1},
    {2, 'f', u"*.res", 1},
    {2, 'f', u"*.sbr", 1},
    {2, 'f', u"*.bsc", 1},
    {2, 'f', u"*.exp", 1},
    {2, 'f', u"*.iobj", 1},
    {2, 'f', u"*.ipdb", 1},
    {2, 'f', u"*.tlog", 1},
    {2, 'f', u"*.lastbuildstate", 1},
    {2, 'f', u"*.recipe", 1},
    {2, 'f', u"*.dep", 1},
    {2, 'f', u"*.manifest", 1},
    {2, 'f', u"*.log", 1},
    {2, 'f', u"*.cache", 1},
    {2, 'f', u"*.obj.enc", 1, kPattern},
    {2, 'f', u"BuildLog.htm", 1, kPattern},
    {2, 'f', u"*.FileListAbsolute.txt", 1, kPattern},
    {2, 'w', u"*.tlog", 1, kPattern},
};

std::vector<RuleRow> VisualStudio() {
  std::vector<RuleRow> s = {
      {1, 'f', u"*.aps", 1},
      {1, 'f', u"*.ncb", 1},
      // A game may ship its data as an .sdf: only a solution's browse database goes.
      {1, 'f', u"*.sdf", 1, kNone, kBesideSolution},
      {1, 'f', u"*.opensdf", 1, kNone, kBesideSolution},
      {1, 'f', u"*.VC.db", 1, kPattern},
      {1, 'f', u"*.VC.opendb", 1, kPattern},
      {1, 'f', u"UpgradeLog*.htm", 1, kPattern},
      {1, 'f', u"*.vcxproj.user", 1, kPattern},
      {1, 'w', u"ipch", 1},
      // The IDE's state, unless it holds the launch and task settings a person wrote.
      {1, 'w', u".vs", 1, kNone,
       u"beside:*.sln|*.vcxproj|*.csproj|CMakeLists.txt&"
       u"not-inside:launch.vs.json|tasks.vs.json|CMakeSettings.json|CppProperties.json"},
      // What can hold a user's work or settings stays unless ticked.
      {1, 'f', u"*.exe", 0},
      {1, 'f', u"*.dll", 0},
      {1, 'f', u"*.lib", 0},
      {1, 'f', u"*.suo", 0},
      {1, 'f', u"*.user", 0},
  };
  for (const char16_t* folder : {u"Debug", u"Release"}) {
    s.push_back({1, 'd', folder, 1, kNocase});
    s.insert(s.end(), kBuildFolderFiles.begin(), kBuildFolderFiles.end());
  }
  return s;
}

std::vector<RuleRow> CMake() {
  const char16_t* written = u"written-by:cmake";
  return {
      // An out-of-source build folder goes whole; an in-source one keeps the sources beside
      // what CMake wrote, and only that goes.
      {1, 'w', u"*", 1, kPattern, u"cache-elsewhere"},
      {1, 'w', u"CMakeFiles", 1, kNone, u"beside:CMakeCache.txt|cmake_install.cmake"},
      {1, 'f', u"CMakeCache.txt", 1, kPattern, written},
      {1, 'f', u"cmake_install.cmake", 1, kPattern, written},
      {1, 'f', u"CTestTestfile.cmake", 1, kPattern, written},
      {1, 'f', u"Makefile", 1, kPattern, written},
      {1, 'f', u"build.ninja", 1, kPattern, written},
      {1, 'f', u".ninja_deps", 1, kPattern, u"beside:build.ninja"},
      {1, 'f', u".ninja_log", 1, kPattern, u"beside:build.ninja"},
      {1, 'w', u".deps", 1, kNone, u"beside:Makefile"},
      {1, 'w', u".libs", 1, kNone, u"beside:Makefile"},
      {1, 'f', u"*.o", 1, kNone, kObjectGuard},
      {1, 'f', u"*.lo", 1, kNone, kObjectGuard},
      {1, 'f', u"*.gch", 1, kNone, kObjectGuard},
      {1, 'f', u"*.gcno", 1, kNone, kObjectGuard},
      {1, 'f', u"*.gcda", 1, kNone, kObjectGuard},
      {1, 'f', u"*.dwo", 1, kNone, kObjectGuard},
      // A D language source is a ".d" too: dependency files only inside build folders.
      {1, 'f', u"*.d", 1, kNone, u"under:" TAMSOR_BUILD_FOLDERS},
  };
}

std::vector<RuleRow> Rust() {
  return {{1, 'w', u"target", 1, kNone, u"beside:Cargo.toml"}};
}

std::vector<RuleRow> Node() {
  std::vector<RuleRow> s;
  for (const char16_t* folder :
       {u"node_modules", u".next", u".nuxt", u".parcel-cache", u".turbo", u".svelte-kit"}) {
    s.push_back({1, 'w', folder, 1, kNone, u"beside:package.json"});
  }
  return s;
}

std::vector<RuleRow> Python() {
  return {
      {1, 'w', u"__pycache__", 1},
      {1, 'w', u".pytest_cache", 1},
      {1, 'w', u".mypy_cache", 1},
      {1, 'w', u".ruff_cache", 1},
      {1, 'w', u".tox", 1, kNone, u"beside:tox.ini|setup.py|pyproject.toml"},
      {1, 'w', u"*.egg-info", 1, kPattern, u"beside:setup.py|setup.cfg|pyproject.toml"},
      // setuptools' build folder holds nothing but what it made.
      {1, 'w', u"build", 1, kNone,
       u"beside:setup.py|setup.cfg|pyproject.toml&"
       u"only:lib|lib.*|bdist.*|temp.*|scripts-*|src.*"},
      // Byte code of an old interpreter with no source beside it cannot be made again.
      {1, 'f', u"*.pyc", 1, kNone, u"beside:{stem}.py"},
      {1, 'f', u"*.pyo", 1, kNone, u"beside:{stem}.py"},
      // A virtual environment can hold hand-installed packages: never entered.
      {1, 'k', u".venv", 1},
      {1, 'k', u"venv", 1},
  };
}

std::vector<RuleRow> DotNet() {
  const char16_t* projects = u"beside:*.csproj|*.vbproj|*.fsproj";
  return {
      {1, 'w', u"bin", 1, kNone, projects},
      {1, 'w', u"obj", 1, kNone, projects},
      // Packages restored by the NuGet of old, beside the solution.
      {1, 'w', u"packages", 1, kNone, u"beside:*.sln&inside:repositories.config"},
  };
}

std::vector<RuleRow> Jvm() {
  return {
      {1, 'w', u"build", 1, kNone, u"beside:build.gradle*"},
      {1, 'w', u".gradle", 1, kNone, u"beside:build.gradle*|settings.gradle*"},
      {1, 'w', u"target", 1, kNone, u"beside:pom.xml"},
      // IntelliJ IDEA's output: nothing but its compiled classes and artifacts.
      {1, 'w', u"out", 1, kNone, u"beside:*.iml|.idea&only:production|test|artifacts"},
  };
}

struct Entry {
  BuiltinScheme info;
  std::vector<RuleRow> (*rows)();
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {{"classic", "the classic scheme: Visual C++ 6 to 2008 intermediates (the default)",
        "classic (Visual C++ 6 to 2008)", "经典方案（Visual C++ 6 至 2008）",
        "经典方案：Visual C++ 6 至 2008 的中间文件（默认）"},
       nullptr},
      {{"visual-studio", "Visual Studio today: Debug and Release intermediates, .tlog, ipch",
        "Visual Studio", "Visual Studio",
        "如今的 Visual Studio：Debug 与 Release 中间文件、.tlog、ipch"},
       VisualStudio},
      {{"cmake", "CMake and Make with GCC or Clang: build folders, object files", "CMake and Make",
        "CMake 与 Make", "用 GCC 或 Clang 的 CMake 与 Make：构建文件夹、目标文件"},
       CMake},
      {{"rust", "Rust: target folders beside Cargo.toml", "Rust", "Rust",
        "Rust：Cargo.toml 旁的 target 文件夹"},
       Rust},
      {{"node", "Node.js: node_modules and framework caches beside package.json", "Node.js",
        "Node.js", "Node.js：package.json 旁的 node_modules 与框架缓存"},
       Node},
      {{"python", "Python: __pycache__, tool caches, *.egg-info", "Python", "Python",
        "Python：__pycache__、工具缓存、*.egg-info"},
       Python},
      {{"dotnet", ".NET: bin and obj beside a project file", ".NET", ".NET",
        ".NET：项目文件旁的 bin 与 obj"},
       DotNet},
      {{"jvm", "Gradle and Maven: build, .gradle and target folders", "Gradle and Maven",
        "Gradle 与 Maven", "Gradle 与 Maven：build、.gradle 与 target 文件夹"},
       Jvm},
      {{"all", "all of the above but classic", "all toolchains", "所有工具链",
        "以上所有方案（经典方案除外）"},
       nullptr},
  };
  return entries;
}

Scheme Build(std::u16string_view title, const std::vector<RuleRow>& rows) {
  Scheme scheme;
  SchemeNode root;
  root.name = title;
  root.image = kImageFolder;
  root.extras.scoped = true;
  scheme.nodes.push_back(root);
  std::vector<int> parents = {0};
  for (const RuleRow& s : rows) {
    SchemeNode n;
    n.name = s.name;
    n.image = s.kind == 'f' ? kImageFileType : kImageFolder;
    n.checked = s.checked;
    n.extras.pattern = (s.flags & kPattern) != 0;
    n.extras.nocase = (s.flags & kNocase) != 0;
    n.extras.whole = s.kind == 'w';
    n.extras.keep = s.kind == 'k';
    n.extras.guard = s.guard;
    // The guard shows in the tree as the rule's note.
    if (!n.extras.guard.empty()) n.note = n.extras.guard;
    parents.resize(static_cast<std::size_t>(s.level));
    n.parent = parents.back();
    parents.push_back(static_cast<int>(scheme.nodes.size()));
    scheme.nodes.push_back(std::move(n));
  }
  PropagateChecks(scheme);
  return scheme;
}

std::u16string Title(std::string_view name) {
  return std::u16string(name.begin(), name.end());
}

}  // namespace

const std::vector<BuiltinScheme>& BuiltinSchemes() {
  static const std::vector<BuiltinScheme> list = [] {
    std::vector<BuiltinScheme> l;
    for (const Entry& e : Entries()) l.push_back(e.info);
    return l;
  }();
  return list;
}

std::optional<Scheme> BuiltinSchemeByName(std::string_view name) {
  if (name == kClassicScheme) return ReadScheme(DefaultSchemeBytes());
  if (name == "all") {
    std::vector<RuleRow> all;
    for (const Entry& e : Entries()) {
      if (!e.rows) continue;
      const std::vector<RuleRow> part = e.rows();
      all.insert(all.end(), part.begin(), part.end());
    }
    return Build(Title(name), all);
  }
  for (const Entry& e : Entries()) {
    if (e.info.name == name && e.rows) return Build(Title(name), e.rows());
  }
  return std::nullopt;
}

}  // namespace tamsor

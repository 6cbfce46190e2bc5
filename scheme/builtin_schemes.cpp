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
  // Visual C++ 6's workspace state, beside its workspace or project.
  for (const char16_t* type : {u"*.opt", u"*.plg"}) {
    s.push_back({1, 'f', type, 1, kNone, u"beside:*.dsw|*.dsp|*.DSW|*.DSP"});
  }
  for (const char16_t* folder : {u"Debug", u"Release"}) {
    s.push_back({1, 'd', folder, 1, kNocase});
    s.insert(s.end(), kBuildFolderFiles.begin(), kBuildFolderFiles.end());
  }
  // Windows tells no case apart, and older projects wrote DEBUG\MAIN.OBJ.
  for (RuleRow& row : s) row.flags |= kNocase;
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
      // Jupyter's last saved copies: the only copy once a notebook is gone, so unless ticked.
      {1, 'w', u".ipynb_checkpoints", 0, kNone, u"beside:*.ipynb"},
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

std::vector<RuleRow> Qmake() {
  // Qt's generators sign what they write; qmake (Qt 5 and later) leaves its stash where it
  // built, which stays as the proof of it. Generated code a project ships to build without Qt's
  // tools (no build beside it) stays.
  const char16_t* qt = u"written-by:qt";
  const char16_t* generated = u"written-by:qt&beside:.qmake.stash|Makefile*";
  const char16_t* built = u"beside:.qmake.stash";
  return {
      // A shadow build folder: the stash and a Makefile, and no project of its own.
      {1, 'w', u"*", 1, kPattern, u"inside:.qmake.stash&inside:Makefile&not-inside:*.pro"},
      {1, 'f', u"Makefile", 1, kPattern, qt},
      {1, 'f', u"Makefile.Debug", 1, kPattern, qt},
      {1, 'f', u"Makefile.Release", 1, kPattern, qt},
      {1, 'f', u"moc_*.cpp", 1, kPattern, generated},
      {1, 'f', u"*.moc", 1, kNone, generated},
      {1, 'f', u"ui_*.h", 1, kPattern, generated},
      {1, 'f', u"qrc_*.cpp", 1, kPattern, generated},
      {1, 'f', u"moc_predefs.h", 1, kPattern, built},
      {1, 'f', u"object_script.*", 1, kPattern, built},
      {1, 'f', u"*.o", 1, kNone, built},
  };
}

std::vector<RuleRow> Autotools() {
  return {
      // Each signed by what wrote it: none depends on another that may go first.
      {1, 'f', u"config.status", 1, kPattern, u"written-by:autotools&beside:configure"},
      {1, 'f', u"config.log", 1, kPattern, u"written-by:autotools&beside:configure"},
      {1, 'f', u"libtool", 1, kPattern, u"written-by:autotools"},
      {1, 'f', u"config.h", 1, kPattern, u"written-by:autotools&beside:config.h.in"},
      {1, 'f', u"stamp-h1", 1, kPattern, u"beside:config.h.in"},
      // The Makefile configure made of Makefile.in, in every folder of the tree.
      {1, 'f', u"Makefile", 1, kPattern, u"written-by:autotools&beside:Makefile.in"},
      {1, 'w', u"autom4te.cache", 1, kNone, u"beside:configure.ac|configure.in"},
      {1, 'w', u".deps", 1, kNone, u"beside:Makefile.in"},
      {1, 'w', u".libs", 1, kNone, u"beside:Makefile.in"},
      {1, 'f', u"*.o", 1, kNone, u"beside:Makefile.in"},
      {1, 'f', u"*.lo", 1, kNone, u"beside:Makefile.in"},
      {1, 'f', u"*.la", 1, kNone, u"written-by:autotools"},
  };
}

std::vector<RuleRow> Meson() {
  // Meson writes these two at the top of every build folder, and never builds in its sources.
  return {{1, 'w', u"*", 1, kPattern, u"inside:meson-private&inside:meson-info"}};
}

std::vector<RuleRow> Dart() {
  return {
      {1, 'w', u".dart_tool", 1, kNone, u"beside:pubspec.yaml"},
      // Flutter's output, beside the .metadata its `create` writes.
      {1, 'w', u"build", 1, kNone, u"beside:pubspec.yaml&beside:.metadata"},
  };
}

std::vector<RuleRow> Elixir() {
  return {
      {1, 'w', u"_build", 1, kNone, u"beside:mix.exs"},
      // Dependencies only where the lock file can fetch them again.
      {1, 'w', u"deps", 1, kNone, u"beside:mix.exs&beside:mix.lock"},
      {1, 'w', u".elixir_ls", 1, kNone, u"beside:mix.exs"},
  };
}

std::vector<RuleRow> Swift() {
  return {
      {1, 'w', u".build", 1, kNone, u"beside:Package.swift"},
      {1, 'w', u"Pods", 1, kNone, u"beside:Podfile&beside:Podfile.lock&inside:Manifest.lock"},
  };
}

std::vector<RuleRow> Zig() {
  return {
      {1, 'w', u".zig-cache", 1, kNone, u"beside:build.zig"},
      {1, 'w', u"zig-cache", 1, kNone, u"beside:build.zig"},
      {1, 'w', u"zig-out", 1, kNone, u"beside:build.zig"},
  };
}

std::vector<RuleRow> Haskell() {
  return {
      {1, 'w', u".stack-work", 1, kNone, u"beside:stack.yaml|package.yaml|*.cabal"},
      {1, 'w', u"dist-newstyle", 1, kNone, u"beside:*.cabal|cabal.project"},
  };
}

std::vector<RuleRow> Sbt() {
  return {
      // The build's own, and that of its build definition in project/.
      {1, 'w', u"target", 1, kNone,
       u"beside:build.sbt;beside:build.properties|plugins.sbt&under:project"},
      {1, 'w', u".bloop", 1, kNone, u"beside:build.sbt"},
      {1, 'w', u".bsp", 1, kNone, u"beside:build.sbt"},
      {1, 'w', u".metals", 1, kNone, u"beside:build.sbt"},
  };
}

std::vector<RuleRow> Php() {
  return {{1, 'w', u"vendor", 1, kNone,
           u"beside:composer.json&beside:composer.lock&inside:autoload.php"}};
}

std::vector<RuleRow> Godot() {
  return {
      {1, 'w', u".godot", 1, kNone, u"beside:project.godot"},
      {1, 'w', u".import", 1, kNone, u"beside:project.godot"},  // Godot 3
  };
}

std::vector<RuleRow> Unity() {
  const char16_t* project = u"beside:Assets&beside:ProjectSettings";
  return {
      {1, 'w', u"Library", 1, kNone,
       u"beside:Assets&beside:ProjectSettings&"
       u"inside:ArtifactDB|SourceAssetDB|ScriptAssemblies|PackageCache"},
      {1, 'w', u"Temp", 1, kNone, project},
      {1, 'w', u"obj", 1, kNocase, project},
      // The editor's logs may be wanted: unless ticked.
      {1, 'w', u"Logs", 0, kNone, project},
  };
}

std::vector<RuleRow> Unreal() {
  return {
      {1, 'w', u"Intermediate", 1, kNone, u"beside:*.uproject|*.uplugin"},
      {1, 'w', u"DerivedDataCache", 1, kNone, u"beside:*.uproject"},
      // Third-party libraries are often copied in by hand, and a plugin may come as binaries
      // only: a project's own, and only when ticked.
      {1, 'w', u"Binaries", 0, kNone, u"beside:*.uproject"},
      // Autosaves, logs and settings a person made: unless ticked.
      {1, 'w', u"Saved", 0, kNone, u"beside:*.uproject"},
  };
}

std::vector<RuleRow> Terraform() {
  return {{1, 'w', u".terraform", 1, kNone, u"beside:*.tf&beside:.terraform.lock.hcl"}};
}

std::vector<RuleRow> Pixi() {
  return {{1, 'w', u".pixi", 1, kNone, u"beside:pixi.toml|pyproject.toml&beside:pixi.lock"}};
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
      {{"qmake", "qmake: Makefiles, moc, uic and rcc output, shadow build folders", "qmake",
        "qmake", "qmake：Makefile、moc、uic 与 rcc 生成的文件、影子构建文件夹"},
       Qmake},
      {{"autotools", "Autotools: what configure and make wrote in place", "Autotools", "Autotools",
        "Autotools：configure 与 make 在原处生成的文件"},
       Autotools},
      {{"meson", "Meson: build folders (meson-private and meson-info inside)", "Meson", "Meson",
        "Meson：构建文件夹（内有 meson-private 与 meson-info）"},
       Meson},
      {{"dart", "Dart and Flutter: .dart_tool, Flutter's build", "Dart and Flutter",
        "Dart 与 Flutter", "Dart 与 Flutter：.dart_tool、Flutter 的 build"},
       Dart},
      {{"elixir", "Elixir: _build, .elixir_ls, deps beside mix.lock", "Elixir", "Elixir",
        "Elixir：_build、.elixir_ls、mix.lock 旁的 deps"},
       Elixir},
      {{"swift", "Swift and CocoaPods: .build beside Package.swift, Pods beside Podfile.lock",
        "Swift and CocoaPods", "Swift 与 CocoaPods",
        "Swift 与 CocoaPods：Package.swift 旁的 .build、Podfile.lock 旁的 Pods"},
       Swift},
      {{"zig", "Zig: .zig-cache, zig-cache and zig-out beside build.zig", "Zig", "Zig",
        "Zig：build.zig 旁的 .zig-cache、zig-cache 与 zig-out"},
       Zig},
      {{"haskell", "Haskell: .stack-work and dist-newstyle", "Haskell (Stack and Cabal)",
        "Haskell（Stack 与 Cabal）", "Haskell：.stack-work 与 dist-newstyle"},
       Haskell},
      {{"sbt", "Scala with sbt: target, .bloop, .bsp and .metals", "Scala (sbt)", "Scala（sbt）",
        "Scala（sbt）：target、.bloop、.bsp 与 .metals"},
       Sbt},
      {{"php", "PHP: Composer's vendor beside composer.lock", "PHP (Composer)", "PHP（Composer）",
        "PHP：composer.lock 旁的 Composer vendor 文件夹"},
       Php},
      {{"godot", "Godot: .godot and .import beside project.godot", "Godot", "Godot",
        "Godot：project.godot 旁的 .godot 与 .import"},
       Godot},
      {{"unity", "Unity: Library, Temp and obj of a project", "Unity", "Unity",
        "Unity：项目的 Library、Temp 与 obj"},
       Unity},
      {{"unreal", "Unreal Engine: Intermediate and DerivedDataCache (Binaries when ticked)",
        "Unreal Engine", "Unreal Engine",
        "Unreal Engine：Intermediate 与 DerivedDataCache（勾选后也删 Binaries）"},
       Unreal},
      {{"terraform", "Terraform: .terraform beside .terraform.lock.hcl", "Terraform", "Terraform",
        "Terraform：.terraform.lock.hcl 旁的 .terraform"},
       Terraform},
      {{"pixi", "Pixi: .pixi beside pixi.lock", "Pixi", "Pixi", "Pixi：pixi.lock 旁的 .pixi"},
       Pixi},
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

std::span<const ProjectFile> ProjectFiles() {
  static constexpr ProjectFile kFiles[] = {
      {u"CMakeLists.txt", "cmake"},
      {u"meson.build", "meson"},
      {u"configure.ac", "autotools"},
      {u"configure.in", "autotools"},
      {u"*.pro", "qmake"},
      {u"*.sln", "visual-studio"},
      {u"*.vcxproj", "visual-studio"},
      {u"*.vcproj", "classic"},
      {u"*.dsp", "classic"},
      {u"*.dsw", "classic"},
      {u"*.csproj", "dotnet"},
      {u"*.vbproj", "dotnet"},
      {u"*.fsproj", "dotnet"},
      {u"Cargo.toml", "rust"},
      {u"package.json", "node"},
      {u"turbo.json", "node"},
      {u"pyproject.toml", "python"},
      {u"setup.py", "python"},
      {u"setup.cfg", "python"},
      {u"build.gradle", "jvm"},
      {u"build.gradle.kts", "jvm"},
      {u"settings.gradle", "jvm"},
      {u"settings.gradle.kts", "jvm"},
      {u"pom.xml", "jvm"},
      {u"build.sbt", "sbt"},
      {u"pubspec.yaml", "dart"},
      {u"mix.exs", "elixir"},
      {u"Package.swift", "swift"},
      {u"Podfile", "swift"},
      {u"build.zig", "zig"},
      {u"stack.yaml", "haskell"},
      {u"cabal.project", "haskell"},
      {u"*.cabal", "haskell"},
      {u"composer.json", "php"},
      {u"project.godot", "godot"},
      {u"ProjectSettings", "unity"},
      {u"*.uproject", "unreal"},
      {u"*.uplugin", "unreal"},
      {u"*.tf", "terraform"},
      {u"pixi.toml", "pixi"},
      {u"go.mod", ""},
  };
  return kFiles;
}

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

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/vc_project.h"

#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "engine/project_text.h"
#include "platform/text.h"
#include "scheme/xml_document.h"

namespace tamsor {

namespace {

using Macros = std::map<std::string, std::string>;  // folded name -> value

// More than any project declares: what a made-up file holds beyond is not read.
constexpr std::size_t kMaxConfigurations = 64;
constexpr std::size_t kMaxSources = 65536;

// An element with no text, or with only white space, reads as an empty string, so the parsers
// treat it like one left blank.
std::string Text(const XmlElement& e) {
  return TrimSpace(Utf16ToUtf8(e.m_text));
}
std::string Attribute(const XmlElement& e, std::u16string_view name) {
  return TrimSpace(Utf16ToUtf8(e.ReadAttribute(name)));
}

// The map's keys are lower case, so a macro added to it must be entered that way. A name it lacks
// is answered with nullopt, not an empty string, which keeps an unknown macro apart from one known
// to be empty.
std::optional<std::string> Expand(const std::string& value, const Macros& macros) {
  return ExpandMacros(value, [&macros](const std::string& name) -> std::optional<std::string> {
    const auto found = macros.find(name);
    if (found == macros.end()) return std::nullopt;
    return found->second;
  });
}

// A folder's value made a path from the project's folder; empty when it cannot be told, or
// names nothing.
std::string FolderOf(const std::string& value, const Macros& macros) {
  if (value.empty()) return {};
  const std::optional<std::string> path = Expand(value, macros);
  // Tested after expansion, so an absolute path that came in through a macro is turned away as
  // well as one written out: a leading '/' or a drive such as "C:" is not a place below or beside
  // the project's folder.
  if (!path || path->empty() || path->front() == '/' || (path->size() > 1 && (*path)[1] == ':')) {
    return {};
  }
  return JoinLexically(".", *path);
}

// The target's file name when `path` lies right in `outDir`.
std::string TargetIn(const std::optional<std::string>& path, const std::string& outDir) {
  // The folder part is compared without regard to case, but the name is returned as written. A
  // joined path "Debug/App.exe" with outDir "debug" gives "App.exe"; with outDir "Release" it
  // gives nothing. A path without a slash lies in ".", the project's own folder.
  if (!path || path->empty() || outDir.empty()) return {};
  const std::string joined = JoinLexically(".", *path);
  const std::size_t slash = joined.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : joined.substr(0, slash);
  if (FoldCase(folder) != FoldCase(outDir)) return {};
  return joined.substr(slash == std::string::npos ? 0 : slash + 1);
}

// The directory macros end in a slash because values are written straight after them, as in
// "$(SolutionDir)Debug"; msbuildprojectdirectory is the one that does not. An unknown solution
// folder or name is left out of the map rather than set empty, so that a value built on it fails
// to expand instead of turning into a wrong path.
Macros PlaceMacros(const VcPlace& place, const std::string& projectName) {
  Macros m;
  m["projectdir"] = "./";
  m["msbuildprojectdirectory"] = ".";
  m["msbuildthisfiledirectory"] = "./";
  m["projectname"] = projectName;
  m["msbuildprojectname"] = projectName;
  if (!place.solutionDir.empty()) m["solutiondir"] = place.solutionDir + "/";
  if (!place.solutionName.empty()) m["solutionname"] = place.solutionName;
  return m;
}

// Cuts at the last dot only: "App.v2.vcxproj" gives "App.v2", and a name with no dot is kept
// whole.
std::string Stem(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.rfind('.')));
}

// A condition this can decide for a configuration: none, or the configuration (with its
// platform) compared as Visual Studio writes it. Nothing when it cannot.
std::optional<bool> Holds(const std::string& condition, const std::string& configuration,
                          const std::string& platform) {
  std::string c;
  for (char ch : condition) {
    if (ch != ' ' && ch != '\t') c += ch;
  }
  if (c.empty()) return true;
  const std::string folded = FoldCase(c);
  // For "'$(Configuration)|$(Platform)'=='Debug|Win32'" the first pair's left side matches, and
  // the "debug|win32" between it and the closing quote is compared with the folded configuration
  // and platform.
  for (const auto& [left, right] :
       {std::pair<std::string, std::string>{"'$(configuration)|$(platform)'=='",
                                            configuration + "|" + platform},
        {"'$(configuration)'=='", configuration}}) {
    // The left side itself ends in a quote, so ends_with alone would accept a condition cut off
    // right there; the size test requires at least one character between the quotes and keeps the
    // length below from wrapping round.
    if (folded.starts_with(left) && folded.ends_with("'") && folded.size() > left.size() + 1) {
      return folded.substr(left.size(), folded.size() - left.size() - 1) == FoldCase(right);
    }
  }
  return std::nullopt;
}

// The imports that do not make the rest of the file undecidable. An Import with no Project
// attribute is not one of them.
bool StandardImport(const std::string& project) {
  const std::string f = FoldCase(project);
  return f.starts_with("$(vctargetspath)") ||
         f == "$(userrootdir)\\microsoft.cpp.$(platform).user.props";
}

// One property the file sets, in the order it sets them.
struct Setting {
  std::string name;
  std::string value;
  std::string condition;  // its own and its group's, both to hold
  std::string groupCondition;
};

// Works in two passes. The walk gathers the configurations and every property in file order, since
// neither can be judged alone; then each configuration replays all the properties against its own
// name and platform.
Result<VcProject> ParseVcxproj(XmlElement& project, std::string_view fileName,
                               const VcPlace& place) {
  VcProject p;
  struct Declared {
    std::string configuration, platform;
  };
  std::vector<Declared> declared;
  std::vector<Setting> settings;
  bool foreign = false;
  WalkDescendants(project, 0, [&](XmlElement& e, int) -> std::optional<int> {
    const XmlElement* parent = e.m_parent;
    if (e.m_tag == u"Import") {
      // Once set it stays set. One such import anywhere returns the project with its sources but
      // without a single configuration.
      foreign = foreign || !StandardImport(Attribute(e, u"Project"));
    } else if (e.m_tag == u"ProjectConfiguration") {
      Declared d;
      for (const auto& child : e.m_children) {
        if (child->m_tag == u"Configuration") d.configuration = Text(*child);
        if (child->m_tag == u"Platform") d.platform = Text(*child);
      }
      // A declaration lacking its configuration or its platform is dropped, since conditions are
      // decided from both.
      if (!d.configuration.empty() && !d.platform.empty() && declared.size() < kMaxConfigurations) {
        declared.push_back(d);
      }
    } else if (parent && parent->m_tag == u"PropertyGroup") {
      settings.push_back({Utf16ToUtf8(e.m_tag), Text(e), Attribute(e, u"Condition"),
                          Attribute(*parent, u"Condition")});
    } else if (parent && parent->m_tag == u"ItemGroup" && e.m_tag != u"ProjectConfiguration") {
      // Any item with an Include counts, whatever its tag, and its Condition is not looked at, so
      // the list covers all configurations together. Wildcards, properties, metadata and item
      // lists do not name one file and are passed over.
      std::string include = Attribute(e, u"Include");
      if (!include.empty() && include.find_first_of("*?$%@") == std::string::npos &&
          p.sources.size() < kMaxSources) {
        p.sources.push_back(JoinLexically(".", include));
      }
    }
    return 0;
  });
  // What a property sheet or another import may set cannot be told from here.
  if (foreign) return p;
  for (const Declared& d : declared) {
    std::map<std::string, std::string> values;
    // A name put here is never taken out again. If OutDir is set plainly and also under a
    // condition that cannot be decided, either value might be the real one, so neither is used.
    std::set<std::string> unknown;
    for (const Setting& s : settings) {
      const std::optional<bool> own = Holds(s.condition, d.configuration, d.platform);
      const std::optional<bool> group = Holds(s.groupCondition, d.configuration, d.platform);
      if (!own || !group) {
        unknown.insert(s.name);
      } else if (*own && *group) {
        // A later setting replaces an earlier one, so the order of the settings must stay that of
        // the file.
        values[s.name] = s.value;
      }
    }
    // Nothing when it cannot be told; empty when the file leaves it to the defaults.
    const auto value = [&](const char* name) -> std::optional<std::string> {
      // Must come before the lookup: values may hold a setting for this name that an undecided one
      // could override.
      if (unknown.count(name)) return std::nullopt;
      const auto found = values.find(name);
      return found == values.end() ? std::string() : found->second;
    };
    // A folder set empty is the project's own: no evidence.
    const auto setEmpty = [&](const char* name) {
      // Tells a property written empty from one never written, which value() returns alike as an
      // empty string.
      const auto found = values.find(name);
      return found != values.end() && found->second.empty();
    };
    const std::optional<std::string> projectName = value("ProjectName");
    // The name feeds the macros, so without it the whole configuration is left out; the result can
    // hold fewer configurations than the file declares.
    if (!projectName) continue;
    Macros m = PlaceMacros(place, projectName->empty() ? Stem(fileName) : *projectName);
    m["configuration"] = m["configurationname"] = d.configuration;
    m["platform"] = m["platformname"] = d.platform;
    const bool win32 = FoldCase(d.platform) == "win32";
    VcConfiguration c;
    c.name = d.configuration + "|" + d.platform;
    const std::optional<std::string> out = value("OutDir");
    const std::optional<std::string> in = value("IntDir");
    // Unset means the default, which hangs on the platform. With the solution in ".." and Debug,
    // Win32 builds to "../Debug" and x64 to "../x64/Debug". Without a known solution folder the
    // default cannot be expanded and outDir stays empty.
    if (out && !setEmpty("OutDir")) {
      c.outDir = FolderOf(out->empty() ? (win32 ? "$(SolutionDir)$(Configuration)\\"
                                                : "$(SolutionDir)$(Platform)\\$(Configuration)\\")
                                       : *out,
                          m);
    }
    // Set only now, so that IntDir and TargetName can use $(OutDir). The slash is put back because
    // outDir is kept without one.
    if (!c.outDir.empty()) m["outdir"] = c.outDir + "/";
    // The default starts at the project's folder, not the solution's, so it can be told even when
    // no solution is known.
    if (in && !setEmpty("IntDir")) {
      c.intDir = FolderOf(
          in->empty() ? (win32 ? "$(Configuration)\\" : "$(Platform)\\$(Configuration)\\") : *in,
          m);
    }
    const std::optional<std::string> type = value("ConfigurationType");
    const std::optional<std::string> name = value("TargetName");
    std::optional<std::string> ext = value("TargetExt");
    // A type outside these three leaves ext without a value, and so the configuration gets no
    // target.
    if (type && ext && ext->empty()) {
      const std::string t = type->empty() ? "Application" : *type;
      ext = t == "Application"      ? ".exe"
            : t == "DynamicLibrary" ? ".dll"
            : t == "StaticLibrary"  ? ".lib"
                                    : std::optional<std::string>();
    }
    if (name && ext && !c.outDir.empty()) {
      const std::optional<std::string> targetName =
          Expand(name->empty() ? "$(ProjectName)" : *name, m);
      // The target is a bare file name in outDir, so a name that expands to something with a
      // folder in it is not taken.
      if (targetName && !targetName->empty() && targetName->find('/') == std::string::npos) {
        c.target = *targetName + *ext;
      }
    }
    // Added even when its folders or target are empty, which tells the caller that the
    // configuration exists but those are not known.
    p.configurations.push_back(std::move(c));
  }
  return p;
}

// One walk is enough here: each Configuration element carries its own settings as attributes, with
// no conditions to decide.
Result<VcProject> ParseVcproj(XmlElement& project, std::string_view fileName,
                              const VcPlace& place) {
  VcProject p;
  std::string projectName = Attribute(project, u"Name");
  if (projectName.empty()) projectName = Stem(fileName);
  WalkDescendants(project, 0, [&](XmlElement& e, int) -> std::optional<int> {
    if (e.m_tag == u"File") {
      const std::string path = Attribute(e, u"RelativePath");
      if (!path.empty() && path.find_first_of("*?$%") == std::string::npos &&
          p.sources.size() < kMaxSources) {
        p.sources.push_back(JoinLexically(".", path));
      }
      return 0;
    }
    if (e.m_tag != u"Configuration" || !e.m_parent || e.m_parent->m_tag != u"Configurations" ||
        p.configurations.size() >= kMaxConfigurations) {
      return 0;
    }
    VcConfiguration c;
    c.name = Attribute(e, u"Name");
    const std::size_t bar = c.name.find('|');
    Macros m = PlaceMacros(place, projectName);
    // "Debug|Win32" splits into "Debug" and "Win32". Without a bar, substr takes the whole name
    // and the platform is empty.
    m["configurationname"] = c.name.substr(0, bar);
    m["platformname"] = bar == std::string::npos ? std::string() : c.name.substr(bar + 1);
    // A sheet Visual Studio does not ship may set what is left unsaid.
    const std::string sheets = FoldCase(Attribute(e, u"InheritedPropertySheets"));
    // Governs the defaults alone: those for the output folder, the intermediate folder and the
    // target. A value written in the file itself is used either way.
    const bool own = sheets.empty() || sheets.starts_with("$(vcinstalldir)");
    const std::string out = Attribute(e, u"OutputDirectory");
    const std::string in = Attribute(e, u"IntermediateDirectory");
    if (!out.empty() || own)
      c.outDir = FolderOf(out.empty() ? "$(SolutionDir)$(ConfigurationName)" : out, m);
    // No slash is added, unlike for a .vcxproj, because the default target below writes its own:
    // "$(OutDir)/$(ProjectName)".
    if (!c.outDir.empty()) m["outdir"] = c.outDir;
    if (!in.empty() || own) c.intDir = FolderOf(in.empty() ? "$(ConfigurationName)" : in, m);
    if (!c.intDir.empty()) m["intdir"] = c.intDir;
    const std::string type = Attribute(e, u"ConfigurationType");
    // A missing type counts as "1". Any other type leaves ext empty, which rules out a default
    // target.
    const char* ext = type == "1" || type.empty() ? ".exe"
                      : type == "2"               ? ".dll"
                      : type == "4"               ? ".lib"
                                                  : "";
    std::optional<std::string> target;
    for (const auto& tool : e.m_children) {
      const std::string tname = Attribute(*tool, u"Name");
      if (tool->m_tag == u"Tool" && (tname == "VCLinkerTool" || tname == "VCLibrarianTool")) {
        const std::string file = Attribute(*tool, u"OutputFile");
        if (!file.empty()) target = Expand(file, m);
      }
    }
    if (!target && *ext && own) target = Expand("$(OutDir)/$(ProjectName)" + std::string(ext), m);
    // A file built outside outDir comes back empty, since target is defined as a name within that
    // folder.
    c.target = TargetIn(target, c.outDir);
    p.configurations.push_back(std::move(c));
    return 0;
  });
  return p;
}

// A quoted value of a .dsp line (`# PROP Output_Dir "Debug"`), or the bare word.
std::string Quoted(std::string_view rest) {
  std::string s = TrimSpace(rest);
  // The length test keeps a lone quote, which is both front and back, from being stripped as a
  // pair.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Reads line by line with two pieces of state: current, the configuration whose !IF branch is
// open, and inTarget. Folders and targets are worked out after the loop, once the project's name
// and type are settled.
Result<VcProject> ParseDsp(std::string_view text, std::string_view fileName) {
  if (text.find("# Microsoft Developer Studio Project File") == std::string_view::npos) {
    return Status::Error(EINVAL);
  }
  VcProject p;
  std::string projectName = Stem(fileName);
  std::string ext = ".exe";
  std::map<std::string, VcConfiguration> configs;
  // The map sorts by name; this keeps the file's order. Only the names in it are returned, so
  // entries made in configs past the limit have no effect.
  std::vector<std::string> order;
  std::map<std::string, std::optional<std::string>> outFile;
  std::string current;
  bool inTarget = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line = TrimSpace(text.substr(at, end - at));
    at = end + 1;
    if (line.starts_with("# Microsoft Developer Studio Project File - Name=")) {
      const std::size_t q = line.find('"');
      const std::size_t r = q == std::string::npos ? q : line.find('"', q + 1);
      if (r != std::string::npos) projectName = line.substr(q + 1, r - q - 1);
    } else if (line.starts_with("# TARGTYPE")) {
      ext = line.find("Dynamic-Link Library") != std::string::npos ? ".dll"
            : line.find("Static Library") != std::string::npos     ? ".lib"
            : line.find("Application") != std::string::npos        ? ".exe"
                                                                   : "";
    } else if (line.starts_with("# Begin Target")) {
      // Never reset. From here on, !IF blocks hold the settings of single files, which must not
      // overwrite those of the project; SOURCE lines are tested earlier in the chain so that they
      // are still read.
      inTarget = true;
    } else if (line.starts_with("SOURCE=")) {
      std::string source = Quoted(std::string_view(line).substr(7));
      if (source.find_first_of("*?$%") == std::string::npos && p.sources.size() < kMaxSources) {
        p.sources.push_back(JoinLexically(".", source));
      }
    } else if (inTarget) {
      continue;
    } else if (line.starts_with("!IF") || line.starts_with("!ELSEIF")) {
      const std::size_t eq = line.find("==");
      // `!IF "$(CFG)" == "App - Win32 Debug"` makes current `App - Win32 Debug`. A test without
      // "==" clears it, so the settings below it go to no configuration.
      current = eq == std::string::npos ? std::string() : Quoted(line.substr(eq + 2));
      if (!current.empty() && !configs.count(current) && order.size() < kMaxConfigurations) {
        order.push_back(current);
        configs[current].name = current;
      }
    } else if (line.starts_with("!ENDIF")) {
      current.clear();
    } else if (!current.empty() && line.starts_with("# PROP Output_Dir")) {
      // 17 is the length of "# PROP Output_Dir", as 23 is that of the intermediate one below. The
      // "# PROP BASE" lines do not match either prefix and are passed over.
      configs[current].outDir = Quoted(std::string_view(line).substr(17));
    } else if (!current.empty() && line.starts_with("# PROP Intermediate_Dir")) {
      configs[current].intDir = Quoted(std::string_view(line).substr(23));
    } else if (!current.empty() &&
               (line.starts_with("# ADD LINK32") || line.starts_with("# ADD LIB32"))) {
      // Searched in a folded copy, as the switch may be in any case, but cut from the line itself
      // to keep the file name's case; the offsets in the two must agree.
      const std::size_t out = FoldCase(line).find("/out:");
      if (out != std::string::npos) {
        std::string file = line.substr(out + 5);
        if (!file.empty() && file.front() == '"') {
          // For "Debug/App.exe" in quotes the closing one is at 14, so 13 characters are taken.
          // With no closing quote the rest of the line is the name.
          file = file.substr(1, file.find('"', 1) == std::string::npos ? std::string::npos
                                                                       : file.find('"', 1) - 1);
        } else {
          file = file.substr(0, file.find(' '));
        }
        outFile[current] = file;
      }
    }
  }
  const Macros none;
  for (const std::string& name : order) {
    VcConfiguration c = configs[name];
    c.outDir = FolderOf(c.outDir, none);
    c.intDir = FolderOf(c.intDir, none);
    std::optional<std::string> target;
    // An /out: switch wins over the default, and if it cannot be expanded there is no target at
    // all rather than a guessed one. Otherwise outDir "Debug" and project "App" give
    // "Debug/App.exe".
    if (auto found = outFile.find(name); found != outFile.end()) {
      target = found->second ? Expand(*found->second, none) : std::nullopt;
    } else if (!ext.empty() && !c.outDir.empty()) {
      target = c.outDir + "/" + projectName + ext;
    }
    c.target = TargetIn(target, c.outDir);
    p.configurations.push_back(std::move(c));
  }
  return p;
}

}  // namespace

bool IsVcProjectFile(std::string_view name) {
  return EndsWithFolded(name, ".vcxproj") || EndsWithFolded(name, ".vcproj") ||
         EndsWithFolded(name, ".dsp");
}

Result<VcProject> ParseVcProject(std::string_view bytes, std::string_view fileName,
                                 const VcPlace& place) {
  const std::string folded = FoldCase(fileName);
  // Decided before the XML parser is called, because a .dsp is plain text.
  if (folded.ends_with(".dsp")) return ParseDsp(bytes, fileName);
  XmlDocument doc;
  doc.ParseText(DecodeProjectText(bytes));
  // Both the extension and the root element have to agree; a .vcxproj whose root is
  // VisualStudioProject ends as EINVAL.
  if (folded.ends_with(".vcxproj") && doc.m_root.m_tag == u"Project") {
    return ParseVcxproj(doc.m_root, fileName, place);
  }
  if (folded.ends_with(".vcproj") && doc.m_root.m_tag == u"VisualStudioProject") {
    return ParseVcproj(doc.m_root, fileName, place);
  }
  return Status::Error(EINVAL);
}

Result<VcProject> ReadVcProject(FileSystem& fs, int dirfd, const char* name, const VcPlace& place) {
  std::string bytes;
  if (Status read = ReadProjectBytes(fs, dirfd, name, &bytes); !read.ok()) return read;
  return ParseVcProject(bytes, name, place);
}

std::vector<std::string> SolutionProjects(std::string_view bytes) {
  const std::string text = Utf16ToUtf8(DecodeProjectText(bytes));
  std::vector<std::string> projects;
  // Project("{type}") = "Name", "path\App.vcxproj", "{guid}": the second quoted value.
  for (std::size_t at = text.find("Project(\""); at != std::string::npos;
       at = text.find("Project(\"", at + 1)) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::size_t eq = text.find('=', at);
    // An '=' found beyond the line's end belongs to a later entry.
    if (eq == std::string::npos || eq > end) continue;
    std::vector<std::string> quoted;
    // Starting at the '=' skips the quoted type before it. When no quote is left, q is npos, which
    // is not below end, so the loop stops.
    for (std::size_t q = text.find('"', eq); q < end && quoted.size() < 2;) {
      const std::size_t r = text.find('"', q + 1);
      if (r == std::string::npos || r > end) break;
      quoted.push_back(text.substr(q + 1, r - q - 1));
      q = text.find('"', r + 1);
    }
    if (quoted.size() < 2) continue;
    const std::string& path = quoted[1];
    // Leaves out other kinds of project and solution folders, whose second value has no Visual C++
    // extension. A project named twice is listed twice.
    if (IsVcProjectFile(path) && path.find_first_of("$%") == std::string::npos) {
      projects.push_back(JoinLexically(".", path));
    }
  }
  return projects;
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/dotnet_project.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "engine/project_text.h"
#include "platform/text.h"
#include "scheme/xml_document.h"

namespace tamsor {

namespace {

std::string Text(const XmlElement& e) {
  return TrimSpace(Utf16ToUtf8(e.m_text));
}
// A blank attribute trims to empty, and the callers test only for emptiness, so it counts as not
// set.
std::string Attribute(const XmlElement& e, std::u16string_view name) {
  return TrimSpace(Utf16ToUtf8(e.ReadAttribute(name)));
}

// The value with the project's own place and name put in; nothing when anything else is left.
std::optional<std::string> Resolve(const std::string& value, std::string_view stem) {
  return ExpandMacros(value, [stem](const std::string& name) -> std::optional<std::string> {
    if (name == "msbuildprojectname" || name == "projectname" || name == "msbuildthisfilename") {
      return std::string(stem);
    }
    // MSBuild gives this directory without a trailing slash and the two below with one, so
    // "$(MSBuildProjectDirectory)/lib" and "$(ProjectDir)lib" both come out as "./lib".
    if (name == "msbuildprojectdirectory") return std::string(".");
    if (name == "msbuildthisfiledirectory" || name == "projectdir") return std::string("./");
    return std::nullopt;
  });
}

// Patterns are not matched against the disk here: a path that holds one is dropped by AddItem.
bool Wildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

bool CopiesToOutput(const XmlElement& item) {
  std::string when = Attribute(item, u"CopyToOutputDirectory");
  // MSBuild takes metadata as an attribute or as a child element; a child overrides the attribute,
  // and the last child wins.
  for (const auto& child : item.m_children) {
    if (child->m_tag == u"CopyToOutputDirectory") when = Text(*child);
  }
  return when == "Always" || when == "PreserveNewest" || when == "IfDifferent";
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// More of one kind than any project has: the rest of a file that holds more is not read, so that
// a made-up file costs a run no more than a real one (what is left out stays).
constexpr std::size_t kMaxItems = 4096;

void AddItem(DotNetProject& p, const XmlElement& item, std::string_view stem) {
  const std::u16string& tag = item.m_tag;
  // One full list stops all three kinds, not just its own.
  if (p.references.size() >= kMaxItems || p.projectReferences.size() >= kMaxItems ||
      p.copies.size() >= kMaxItems) {
    return;
  }
  if (tag == u"Reference") {
    std::string include = Attribute(item, u"Include");
    DotNetReference ref;
    // Without a comma find gives npos, and substr then takes the whole Include.
    ref.name = TrimSpace(std::string_view(include).substr(0, include.find(',')));
    for (const auto& child : item.m_children) {
      if (child->m_tag != u"HintPath") continue;
      std::optional<std::string> hint = Resolve(Text(*child), stem);
      // An unresolved hint leaves hintPath empty, as a missing HintPath does; only this flag tells
      // the two apart.
      ref.resolved = hint.has_value();
      ref.hintPath = hint.value_or(std::string());
    }
    if (!ref.name.empty()) p.references.push_back(std::move(ref));
  } else if (tag == u"ProjectReference") {
    std::optional<std::string> path = Resolve(Attribute(item, u"Include"), stem);
    if (path && !path->empty() && !Wildcard(*path)) p.projectReferences.push_back(*path);
  } else if ((tag == u"None" || tag == u"Content" || tag == u"EmbeddedResource" ||
              tag == u"Compile") &&
             CopiesToOutput(item)) {
    std::string link = Attribute(item, u"Link");
    for (const auto& child : item.m_children) {
      if (child->m_tag == u"Link") link = Text(*child);
    }
    const std::string includes = Attribute(item, u"Include");
    // The bound is <= so that the step past the end finishes the loop: "a.txt;b.txt" (11
    // characters) is cut at 5 and 11, and from goes 0, 6, 12. An empty Include makes one pass and
    // adds nothing.
    for (std::size_t from = 0; from <= includes.size();) {
      std::size_t to = includes.find(';', from);
      if (to == std::string::npos) to = includes.size();
      std::optional<std::string> source =
          Resolve(TrimSpace(includes.substr(from, to - from)), stem);
      // Advance before the checks below, or a skipped entry would be read again forever.
      from = to + 1;
      if (!source || source->empty() || Wildcard(*source)) continue;
      std::optional<std::string> target = link.empty() ? source : Resolve(link, stem);
      if (!target) continue;
      // What lies outside the project's folder lands at the output's top.
      if (target->rfind("../", 0) == 0 || (!target->empty() && target->front() == '/')) {
        // "../shared/a.xml" lands as "a.xml"; the source keeps its full path.
        target = FileNameOf(*target);
      }
      p.copies.push_back({*source, *target});
    }
  }
}

}  // namespace

bool IsDotNetProjectFile(std::string_view name) {
  return EndsWithFolded(name, ".csproj") || EndsWithFolded(name, ".vbproj") ||
         EndsWithFolded(name, ".fsproj");
}

Result<DotNetProject> ParseDotNetProject(std::string_view bytes, std::string_view fileName) {
  // Only the last extension goes: "App.Core.csproj" gives "App.Core".
  std::string stem(fileName.substr(0, fileName.rfind('.')));
  XmlDocument doc;
  doc.ParseText(DecodeProjectText(bytes));
  // The document's first element is its root.
  XmlElement* project = &doc.m_root;
  if (project->m_tag != u"Project") return Status::Error(EINVAL);
  DotNetProject p;
  p.sdkStyle = !Attribute(*project, u"Sdk").empty();
  p.intermediateBase = "obj";
  // A configuration whose name cannot be told leaves the others' as evidence.
  bool namedOnce = false;
  // Kept as raw text until the walk is over, since BaseOutputPath may stand after the paths that
  // use it and sdkStyle may still change.
  std::vector<std::string> outputs;
  std::string baseOutput = "bin\\";
  WalkDescendants(*project, 0, [&](XmlElement& e, int) {
    if (e.m_tag == u"Sdk" || (e.m_tag == u"Import" && !Attribute(e, u"Sdk").empty())) {
      p.sdkStyle = true;
    } else if (e.m_tag == u"AssemblyName") {
      // Set even when the name does not resolve: the project has then named its target otherwise,
      // and the file's stem would be false evidence.
      namedOnce = true;
      std::optional<std::string> name = Resolve(Text(e), stem);
      if (name && !name->empty() && name->find('/') == std::string::npos) {
        // Configurations often repeat the same name; it is kept once.
        if (std::find(p.assemblyNames.begin(), p.assemblyNames.end(), *name) ==
            p.assemblyNames.end()) {
          p.assemblyNames.push_back(*name);
        }
      }
    } else if (e.m_tag == u"OutputPath" || e.m_tag == u"OutDir") {
      outputs.push_back(Text(e));
    } else if (e.m_tag == u"BaseOutputPath") {
      baseOutput = Text(e);
    } else if (e.m_tag == u"DocumentationFile" || e.m_tag == u"GenerateDocumentationFile") {
      const std::string value = FoldCase(Text(e));
      // Once true it stays true, so one configuration that writes documentation is enough,
      // whatever a later "false" says.
      p.documentation = p.documentation || (!value.empty() && value != "false");
    } else if (e.m_tag == u"BaseIntermediateOutputPath") {
      std::optional<std::string> base = Resolve(Text(e), stem);
      // An unresolved value replaces the "obj" default with an empty string, so the default is not
      // mistaken for the real folder.
      p.intermediateBase = base ? JoinLexically(".", *base) : std::string();
    } else if (e.m_parent && e.m_parent->m_tag == u"ItemGroup") {
      // Only direct children of an ItemGroup are items; their metadata, such as HintPath, has
      // another parent and is read in AddItem.
      AddItem(p, e, stem);
    }
    return std::optional<int>(0);
  });
  if (!namedOnce && !stem.empty()) p.assemblyNames.push_back(stem);
  if (outputs.empty()) outputs.push_back("$(BaseOutputPath)$(Configuration)\\");
  // If this does not resolve, only the output paths that use $(BaseOutputPath) are lost.
  const std::optional<std::string> base = Resolve(baseOutput, stem);
  for (const std::string& output : outputs) {
    std::optional<std::string> folder =
        ExpandMacros(output, [&](const std::string& name) -> std::optional<std::string> {
          if (name == "configuration" || name == "platform" || name == "configurationname" ||
              name == "platformname") {
            return std::string("*");
          }
          if (name == "baseoutputpath") {
            std::optional<std::string> copy = base;
            return copy;
          }
          return Resolve("$(" + name + ")", stem);
        });
    // The patterns are relative to the project's folder, so an absolute path has no place among
    // them. When no path passes, outputFolders stays empty.
    if (!folder || folder->empty() || folder->front() == '/') continue;
    const std::string pattern = FoldCase(JoinLexically(".", *folder));
    for (const std::string& below :
         p.sdkStyle ? std::vector<std::string>{"", "/*", "/*/*"} : std::vector<std::string>{""}) {
      p.outputFolders.push_back(pattern + below);
    }
  }
  return p;
}

Result<DotNetProject> ReadDotNetProject(FileSystem& fs, int dirfd, const char* name) {
  std::string bytes;
  // A failed read goes back with its own status; EINVAL from the parser means that the root
  // element is not Project.
  if (Status read = ReadProjectBytes(fs, dirfd, name, &bytes); !read.ok()) return read;
  return ParseDotNetProject(bytes, name);
}

}  // namespace tamsor

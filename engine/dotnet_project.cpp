// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/dotnet_project.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "engine/build_evidence.h"
#include "platform/text.h"
#include "scheme/xml_document.h"

namespace tamsor {

namespace {

// Larger than any project file a person keeps; a bigger one is read as no project at all.
constexpr std::size_t kMaxProjectBytes = 8u << 20;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithNocase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (Lower(s[s.size() - tail.size() + i]) != tail[i]) return false;
  }
  return true;
}

std::string Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string Text(const XmlElement& e) {
  return Trim(Utf16ToUtf8(e.m_text));
}
std::string Attribute(const XmlElement& e, std::u16string_view name) {
  return Trim(Utf16ToUtf8(e.ReadAttribute(name)));
}

// The bytes as text: a UTF-16 file starts with its byte-order mark, as Visual Studio writes it.
std::u16string Decode(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 &&
      ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little = byte(0) == 0xFF;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(
          static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1)));
    }
    return text;
  }
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    bytes.remove_prefix(3);
  }
  return Utf8ToUtf16(bytes);
}

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  // MSBuild's property names are not case-sensitive.
  for (std::size_t at = 0; at + what.size() <= s.size();) {
    bool same = true;
    for (std::size_t i = 0; i < what.size() && same; ++i) same = Lower(s[at + i]) == Lower(what[i]);
    if (!same) {
      ++at;
      continue;
    }
    s.replace(at, what.size(), with);
    at += with.size();
  }
}

// The value with the project's own place and name put in; nothing when anything else is left.
std::optional<std::string> Resolve(std::string value, std::string_view stem) {
  ReplaceAll(value, "$(MSBuildProjectName)", stem);
  ReplaceAll(value, "$(ProjectName)", stem);
  ReplaceAll(value, "$(MSBuildThisFileName)", stem);
  ReplaceAll(value, "$(MSBuildProjectDirectory)", ".");
  ReplaceAll(value, "$(MSBuildThisFileDirectory)", "");
  ReplaceAll(value, "$(ProjectDir)", "");
  for (std::string_view open : {"$(", "@(", "%("}) {
    if (value.find(open) != std::string::npos) return std::nullopt;
  }
  // An environment variable (%NAME%); an escaped character (%20) is two hex digits.
  for (std::size_t at = value.find('%'); at != std::string::npos; at = value.find('%', at + 1)) {
    const auto hex = [&](std::size_t i) {
      return i < value.size() && std::isxdigit(static_cast<unsigned char>(value[i]));
    };
    if (!hex(at + 1) || !hex(at + 2)) return std::nullopt;
  }
  std::replace(value.begin(), value.end(), '\\', '/');
  return value;
}

bool Wildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

bool CopiesToOutput(const XmlElement& item) {
  std::string when = Attribute(item, u"CopyToOutputDirectory");
  for (const auto& child : item.m_children) {
    if (child->m_tag == u"CopyToOutputDirectory") when = Text(*child);
  }
  return when == "Always" || when == "PreserveNewest" || when == "IfDifferent";
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void AddItem(DotNetProject& p, const XmlElement& item, std::string_view stem) {
  const std::u16string& tag = item.m_tag;
  if (tag == u"Reference") {
    std::string include = Attribute(item, u"Include");
    DotNetReference ref;
    ref.name = Trim(std::string_view(include).substr(0, include.find(',')));
    for (const auto& child : item.m_children) {
      if (child->m_tag != u"HintPath") continue;
      std::optional<std::string> hint = Resolve(Text(*child), stem);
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
    for (std::size_t from = 0; from <= includes.size();) {
      std::size_t to = includes.find(';', from);
      if (to == std::string::npos) to = includes.size();
      std::optional<std::string> source = Resolve(Trim(includes.substr(from, to - from)), stem);
      from = to + 1;
      if (!source || source->empty() || Wildcard(*source)) continue;
      std::optional<std::string> target = link.empty() ? source : Resolve(link, stem);
      if (!target) continue;
      // What lies outside the project's folder lands at the output's top.
      if (target->rfind("../", 0) == 0 || (!target->empty() && target->front() == '/')) {
        target = FileNameOf(*target);
      }
      p.copies.push_back({*source, *target});
    }
  }
}

}  // namespace

bool IsDotNetProjectFile(std::string_view name) {
  return EndsWithNocase(name, ".csproj") || EndsWithNocase(name, ".vbproj") ||
         EndsWithNocase(name, ".fsproj");
}

std::string JoinLexically(std::string_view base, std::string_view path) {
  std::string joined(path);
  std::replace(joined.begin(), joined.end(), '\\', '/');
  if (joined.empty() || joined.front() != '/') joined = std::string(base) + '/' + joined;
  const bool absolute = joined.front() == '/';
  std::vector<std::string_view> parts;
  std::string_view rest(joined);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) {
        if (absolute) return {};
        parts.push_back(part);
      } else if (parts.back() == "..") {
        parts.push_back(part);
      } else {
        parts.pop_back();
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return out.empty() ? std::string(".") : out;
}

Result<DotNetProject> ParseDotNetProject(std::string_view bytes, std::string_view fileName) {
  std::string stem(fileName.substr(0, fileName.rfind('.')));
  XmlDocument doc;
  doc.ParseText(Decode(bytes));
  // The document's first element is its root.
  XmlElement* project = &doc.m_root;
  if (project->m_tag != u"Project") return Status::Error(EINVAL);
  DotNetProject p;
  p.sdkStyle = !Attribute(*project, u"Sdk").empty();
  p.intermediateBase = "obj";
  // A configuration whose name cannot be told leaves the others' as evidence.
  bool namedOnce = false;
  WalkDescendants(*project, 0, [&](XmlElement& e, int) {
    if (e.m_tag == u"Sdk" || (e.m_tag == u"Import" && !Attribute(e, u"Sdk").empty())) {
      p.sdkStyle = true;
    } else if (e.m_tag == u"AssemblyName") {
      namedOnce = true;
      std::optional<std::string> name = Resolve(Text(e), stem);
      if (name && !name->empty() && name->find('/') == std::string::npos) {
        if (std::find(p.assemblyNames.begin(), p.assemblyNames.end(), *name) ==
            p.assemblyNames.end()) {
          p.assemblyNames.push_back(*name);
        }
      }
    } else if (e.m_tag == u"BaseIntermediateOutputPath") {
      std::optional<std::string> base = Resolve(Text(e), stem);
      p.intermediateBase = base ? JoinLexically(".", *base) : std::string();
    } else if (e.m_parent && e.m_parent->m_tag == u"ItemGroup") {
      AddItem(p, e, stem);
    }
    return std::optional<int>(0);
  });
  if (!namedOnce && !stem.empty()) p.assemblyNames.push_back(stem);
  return p;
}

Result<DotNetProject> ReadDotNetProject(FileSystem& fs, int dirfd, const char* name) {
  std::string bytes;
  errno = 0;
  if (!ReadHead(fs, dirfd, name, kMaxProjectBytes + 1, &bytes)) {
    return Status::Error(errno ? errno : EIO);
  }
  if (bytes.size() > kMaxProjectBytes) return Status::Error(EFBIG);
  return ParseDotNetProject(bytes, name);
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "scheme/glob.h"
#include "scheme/rule_set.h"
#include "scheme/scheme.h"
#include "tests/support/classic_view.h"
#include "tests/support/rule_tree.h"

namespace tamsor {
namespace {

TEST(Glob, namesAndPaths) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool nocase;
    bool path;
    bool expected;
  };
  const Case cases[] = {
      {u"*.VC.db", u"Browse.VC.db", false, false, true},
      {u"*.VC.db", u"Browse.vc.db", false, false, false},
      {u"*.VC.db", u"Browse.vc.db", true, false, true},
      {u"*.VC.db", u"VC.db", false, false, false},
      {u"UpgradeLog*.htm", u"UpgradeLog2.htm", false, false, true},
      {u"UpgradeLog*.htm", u"UpgradeLog.html", false, false, false},
      {u"*.tlog", u"CL.read.1.tlog", false, false, true},
      {u"*", u"", false, false, true},
      {u"?", u"", false, false, false},
      {u"a*b*c", u"aXXbYYbZc", false, false, true},
      {u"a*b*c", u"aXXbYYbZ", false, false, false},
      {u"[!a-c]x", u"dx", false, false, true},
      {u"[!a-c]x", u"bx", false, false, false},
      {u"[A-C]x", u"bx", true, false, true},
      {u"[]]", u"]", false, false, true},
      {u"[ab", u"[ab", false, false, true},  // an unclosed set is itself
      {u"\\*", u"*", false, false, true},
      {u"\\*", u"a", false, false, false},
      {u"Debug", u"debug", true, false, true},
      {u"Ä*", u"ä", true, false, false},  // only A to Z fold
      {u"third_party/**", u"third_party/a/b.obj", false, true, true},
      {u"third_party/**", u"src/third_party/b.obj", false, true, false},
      {u"**/vendor", u"a/b/vendor", false, true, true},
      {u"**/vendor", u"vendor", false, true, true},
      {u"src/*.obj", u"src/a/b.obj", false, true, false},
      {u"src/**/*.obj", u"src/a/b.obj", false, true, true},
      {u"a/**/b/**/c", u"a/x/b/y/z/c", false, true, true},
      {u"a/**/b/**/c", u"a/x/c", false, true, false},
  };
  for (const Case& c : cases) {
    const bool got = c.path ? PathGlobMatch(c.pattern, c.text, c.nocase)
                            : GlobMatch(c.pattern, c.text, c.nocase);
    EXPECT_EQ(got, c.expected) << Utf16ToUtf8(c.pattern) << " ~ " << Utf16ToUtf8(c.text);
  }
}

// The obvious recursive matcher, exponential but plainly right, for short texts.
bool ReferenceGlob(std::u16string_view p, std::u16string_view s) {
  // An exhausted pattern matches just an exhausted text; this ends every successful recursion.
  if (p.empty()) return s.empty();
  if (p[0] == u'*') {
    // A star either matches nothing and is dropped, or takes one character and stays in place.
    // Trying both at each step makes the cost exponential.
    return ReferenceGlob(p.substr(1), s) || (!s.empty() && ReferenceGlob(p, s.substr(1)));
  }
  if (s.empty()) return false;
  if (p[0] == u'?') return ReferenceGlob(p.substr(1), s.substr(1));
  if (p[0] == u'[') {
    // The search starts at index 2 so that the first character after the bracket, or the "!"
    // there, can't close the set. In "[ab]" the close is found at 3.
    const std::size_t close = p.find(u']', 2);
    if (close != std::u16string_view::npos) {
      const bool negate = p[1] == u'!';
      bool found = false;
      // Members are compared one by one, without ranges such as a-c; the random patterns below
      // contain none.
      for (std::size_t i = negate ? 2 : 1; i < close; ++i) found = found || p[i] == s[0];
      return found != negate && ReferenceGlob(p.substr(close + 1), s.substr(1));
    }
  }
  // Literal characters end up here, and so does a "[" without a closing bracket, which then stands
  // for itself.
  return p[0] == s[0] && ReferenceGlob(p.substr(1), s.substr(1));
}

TEST(Glob, agreesWithAPlainRecursiveMatcher) {
  // The fixed seed repeats the same patterns and texts on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(11);
  const std::u16string patternChars = u"ab*?.";
  const std::u16string textChars = u"ab.";
  for (int round = 0; round < 20000; ++round) {
    std::u16string pattern, text;
    // Zero to six pieces, and below zero to eight text characters, keep the exponential matcher
    // fast. About one piece in nine is a whole set, added as a unit so that its bracket is closed.
    for (auto n = rng() % 7; n > 0; --n) {
      if (rng() % 9 == 0) {
        pattern += rng() % 2 ? u"[ab]" : u"[!a]";
      } else {
        pattern += patternChars[rng() % patternChars.size()];
      }
    }
    for (auto n = rng() % 9; n > 0; --n) text += textChars[rng() % textChars.size()];
    ASSERT_EQ(GlobMatch(pattern, text), ReferenceGlob(pattern, text))
        << Utf16ToUtf8(pattern) << " ~ " << Utf16ToUtf8(text);
  }
}

// A guard is a list of clauses split at ";", each clause a list of tests joined by "&", and each
// test a kind with globs split at "|". Spaces around these parts are dropped. The text here has
// five clauses, the third and fourth with two tests each.
TEST(Guard, parses) {
  const auto g = ParseGuard(
      u" beside:*.csproj|*.vbproj ; inside:CMakeCache.txt;beside:setup.py & only:lib|bdist.*;"
      u"cache-elsewhere&not-inside:CMakeLists.txt;written-by:cmake|qt");
  ASSERT_TRUE(g);
  ASSERT_EQ(g->size(), 5U);
  ASSERT_EQ((*g)[0].tests.size(), 1U);
  EXPECT_EQ((*g)[0].tests[0].kind, GuardTestKind::kBeside);
  EXPECT_EQ((*g)[0].tests[0].globs, (std::vector<std::u16string>{u"*.csproj", u"*.vbproj"}));
  EXPECT_EQ((*g)[1].tests[0].kind, GuardTestKind::kInside);
  ASSERT_EQ((*g)[2].tests.size(), 2U);
  EXPECT_EQ((*g)[2].tests[1].kind, GuardTestKind::kOnly);
  EXPECT_EQ((*g)[2].tests[1].globs, (std::vector<std::u16string>{u"lib", u"bdist.*"}));
  EXPECT_EQ((*g)[3].tests[0].kind, GuardTestKind::kCacheElsewhere);
  EXPECT_EQ((*g)[3].tests[1].kind, GuardTestKind::kNotInside);
  EXPECT_EQ((*g)[4].tests[0].kind, GuardTestKind::kWrittenBy);
  EXPECT_EQ((*g)[4].tests[0].globs, (std::vector<std::u16string>{u"cmake", u"qt"}));
  // Empty text is a valid guard with no clauses, which differs from the empty optional that
  // malformed text gives.
  EXPECT_TRUE(ParseGuard(u"")->empty());
  // Among the refused forms are an unknown kind, a missing or empty glob, a slash or dot name
  // where a plain name is needed, a dangling "&", and an argument to cache-elsewhere, which takes
  // none.
  for (const char16_t* bad : {u"near:x", u"beside:", u"inside:a/b", u"Cargo.toml", u"inside:..",
                              u"beside:.", u"beside:a||b", u"beside:a&", u"cache-elsewhere:x",
                              u"written-by:make", u"written-by:*", u"only:"}) {
    EXPECT_FALSE(ParseGuard(bad)) << Utf16ToUtf8(bad);
  }
}

// A classic scheme gives the rule set exactly the classic snapshot's answers.
TEST(RuleSet, classicSchemesMatchAsTheSnapshotDoes) {
  // The names mix case variants, a bare "*.", an empty name and a double extension. The
  // 256-character name is one longer than the classic snapshot can match, so the rule set must
  // refuse it as well.
  const std::vector<std::u16string> names = {u"Debug",
                                             u"debug",
                                             u"*.obj",
                                             u"*.OBJ",
                                             u"*.exe",
                                             u"*.",
                                             u"obj",
                                             u"",
                                             u"*.tar.gz",
                                             u"Release",
                                             std::u16string(256, u'x')};
  const std::vector<std::u16string> probes = {
      u"a.obj", u"a.OBJ",    u"obj",     u"Debug", u"debug",
      u"x.",    u"a.tar.gz", u"Release", u"b.exe", std::u16string(256, u'x')};
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    Scheme scheme;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      SchemeNode node;
      // A parent has a smaller index than its child, so node 0 is the one root and no cycle can
      // arise.
      node.parent = i == 0 ? -1 : static_cast<int>(rng() % static_cast<unsigned>(i));
      node.name = names[rng() % names.size()];
      // File type, folder and no image each come up about a third of the time.
      node.image = rng() % 3 == 0 ? kImageFileType : (rng() % 2 ? kImageFolder : kNoImage);
      // Yields -1 to 3, so states other than a plain 0 or 1 are compared too.
      node.checked = static_cast<int>(rng() % 4) - (rng() % 5 == 0 ? 1 : 0);
      node.separator = rng() % 9 == 0;
      scheme.nodes.push_back(node);
    }
    // Children follow their parent in document order: rebuild the order depth-first.
    Scheme ordered;
    std::vector<int> newIndex(scheme.nodes.size(), -1);
    // Places a node, then its children in index order. The parent has its new index before a child
    // asks for it, because it is placed first. The lambda calls itself, hence std::function.
    std::function<void(int)> visit = [&](int i) {
      newIndex[static_cast<std::size_t>(i)] = static_cast<int>(ordered.nodes.size());
      SchemeNode copy = scheme.nodes[static_cast<std::size_t>(i)];
      copy.parent = copy.parent < 0 ? -1 : newIndex[static_cast<std::size_t>(copy.parent)];
      ordered.nodes.push_back(copy);
      for (std::size_t j = 0; j < scheme.nodes.size(); ++j) {
        if (scheme.nodes[j].parent == i) visit(static_cast<int>(j));
      }
    };
    // Every parent chain leads down to node 0, so this one call places all nodes.
    visit(0);
    // Check states are settled before either form is built, so both start from the same scheme.
    PropagateChecks(ordered);
    const RuleTreePtr snapshot(BuildRuleTree(ordered));
    const RuleSet rules(ordered);
    for (const std::u16string& p : probes) {
      // The classic lookup takes the text after the last dot: "a.tar.gz" is asked as "gz", and
      // "obj" has no dot and counts as no match.
      const std::size_t dot = p.rfind(u'.');
      const bool classicFile =
          dot != std::u16string::npos &&
          MatchFileType(std::u16string_view(p).substr(dot + 1), snapshot.get()) == 1;
      EXPECT_EQ(rules.MatchFile({}, p) != nullptr, classicFile) << round << " " << Utf16ToUtf8(p);
      EXPECT_EQ(rules.MatchFolder({}, p) != nullptr, MatchFolderName(p, snapshot.get()) == 1)
          << round << " " << Utf16ToUtf8(p);
    }
  }
}

Scheme Parse(const char* xml) {
  return ReadScheme(xml);
}

// Enter derives a folder's scope from its parent's scope and the folder's name, so the scopes must
// be built from the top down, as a walk over the disk would.
TEST(RuleSet, scopedRulesApplyInsideTheirFoldersAtAnyDepth) {
  const RuleSet rules(Parse(R"(<root name="p" scoped="1" image="0">
    <item name="*.aps" checked="1" image="2"/>
    <item name="Debug" image="0" nocase="1">
      <item name="*.obj" checked="1" image="2"/>
      <item name="sub" image="0"><item name="*.pdb" checked="1" image="2"/></item>
    </item>
  </root>)"));
  ASSERT_TRUE(rules.scoped());
  RuleSet::Scope top, debug, deeper, sub, elsewhere;
  rules.Enter({}, u"project", &top);
  EXPECT_TRUE(rules.MatchFile(top, u"a.aps"));
  // The *.obj rule belongs to Debug, and the project folder is outside it.
  EXPECT_FALSE(rules.MatchFile(top, u"cube.obj"));
  rules.Enter(top, u"DEBUG", &debug);
  EXPECT_TRUE(rules.MatchFile(debug, u"a.obj"));
  rules.Enter(debug, u"x64", &deeper);  // at any depth below Debug
  EXPECT_TRUE(rules.MatchFile(deeper, u"a.obj"));
  EXPECT_FALSE(rules.MatchFile(deeper, u"a.pdb"));
  // Entered from x64, not directly from Debug: a nested scope may also open at any depth below its
  // parent.
  rules.Enter(deeper, u"sub", &sub);
  EXPECT_TRUE(rules.MatchFile(sub, u"a.pdb"));
  rules.Enter(top, u"sub", &elsewhere);  // "sub" outside Debug is no scope
  EXPECT_FALSE(rules.MatchFile(elsewhere, u"a.pdb"));
  // The item has no check of its own in the XML, yet with everything below it ticked the folder
  // matches, here regardless of case.
  EXPECT_TRUE(rules.MatchFolder(top, u"debug"));
}

TEST(BuiltinSchemes, roundTripAndDegradeSafely) {
  for (const BuiltinScheme& b : BuiltinSchemes()) {
    SCOPED_TRACE(std::string(b.name));
    const std::optional<Scheme> scheme = BuiltinSchemeByName(b.name);
    ASSERT_TRUE(scheme);
    const std::string bytes = WriteScheme(*scheme);
    const Scheme again = ReadScheme(bytes);
    // Comparing the second writing with the first catches anything that is lost or changed by a
    // read.
    EXPECT_EQ(WriteScheme(again), bytes);
    // Must hold before the loop, which uses one index for both node lists.
    ASSERT_EQ(again.nodes.size(), scheme->nodes.size());
    for (std::size_t i = 0; i < again.nodes.size(); ++i) {
      EXPECT_EQ(again.nodes[i].extras, scheme->nodes[i].extras);
      EXPECT_EQ(again.nodes[i].ruleCheck, scheme->nodes[i].ruleCheck);
    }
    // A classic reader sees no rule of the new kinds ticked, nor a scoped rule.
    const RuleSet classic(test::ClassicView(bytes));
    const std::vector<bool> own = NodesWithOwnCheck(*scheme);
    bool keeps = false;
    // A single keep rule anywhere bars every tick in the classic view, since a classic reader
    // would not know what to spare.
    for (const SchemeNode& n : scheme->nodes) keeps = keeps || n.extras.keep;
    for (const CompiledRule& r : classic.rules()) {
      if (!r.checked) continue;
      // A rule's node number is used on the full scheme, so the classic view must keep the nodes
      // in the same order.
      const SchemeNode& n = scheme->nodes[static_cast<std::size_t>(r.node)];
      EXPECT_FALSE(own[static_cast<std::size_t>(r.node)]) << Utf16ToUtf8(n.name);
      EXPECT_FALSE(n.extras.pattern || n.extras.whole || n.extras.keep || keeps)
          << Utf16ToUtf8(n.name);
      // In a scoped scheme a ticked rule may sit at the top or directly below the root, where its
      // scope is the whole project; deeper ones would apply too widely without scopes.
      EXPECT_TRUE(n.parent <= 0 || !scheme->nodes[0].extras.scoped) << Utf16ToUtf8(n.name);
    }
  }
  EXPECT_EQ(WriteScheme(*BuiltinSchemeByName("classic")), std::string(DefaultSchemeBytes()));
  EXPECT_FALSE(BuiltinSchemeByName("none"));
}

}  // namespace
}  // namespace tamsor

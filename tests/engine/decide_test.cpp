// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/decide.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "scheme/scheme.h"

namespace tamsor {
namespace {

// Facts on disk as a table row gives them; remembers what was asked.
struct FakeProbe : EntryProbe {
  bool guardHolds = true;  // for file rules with guards
  // An index into the rule's guard list, or -1 when none holds. The default 0 lets the first guard
  // of target hold, so a target row that sets only another fact still has a matching whole rule
  // for that fact to override.
  int folderGuard = 0;     // what FolderGuardHolds answers for a rule with guards
  bool tracked = false;
  // No row sets this, so the table's verdicts are all reached with the content unknown. The second
  // test checks only that the question is put.
  FileKind kind = FileKind::kUnknown;
  // Left as constructed, a Reason raises no objection. The same goes for repo, evidence and
  // unignored below, so a row sets just the one that should stop the deletion or removal.
  Reason tooNew;
  bool trash = false;
  bool keepMarker = false;
  Reason repo;
  Reason evidence;
  Reason unignored;
  OutputRole role = OutputRole::kNotBuilt;
  // Being a set, this drops order and repeats: it shows whether a question was put, not how often
  // or when. The trash, keep marker, repository and folder guard answers leave no entry, so a test
  // can't conclude from it that they went unasked.
  std::set<std::string> asked;

  std::u16string RelativePath() override {
    asked.insert("path");
    return u"sub/x";
  }
  // The expectation inside the fake makes any row fail if the code under test asks about a rule
  // that has no guards.
  bool FileGuardHolds(const CompiledRule& rule) override {
    asked.insert("guard");
    EXPECT_FALSE(rule.guards.empty()) << "asked for a rule without guards";
    return guardHolds;
  }
  bool Tracked() override {
    asked.insert("tracked");
    return tracked;
  }
  FileKind WhatItIs() override {
    asked.insert("content");
    return kind;
  }
  OutputRole RoleInOutput() override {
    asked.insert("output");
    return role;
  }
  std::string OutputProject() override { return "App.csproj"; }
  const DotNetOutput* ProjectOutput() override { return nullptr; }
  Reason TooNew() override {
    asked.insert("age");
    return tooNew;
  }
  bool IsTrashFolder() override { return trash; }
  bool HoldsKeepMarker() override { return keepMarker; }
  Reason RepositoryProblem() override { return repo; }
  // A rule without guards gets 0, which here means nothing stands in its way, not that guard 0
  // matched. The cache row still expects -1 in the decision's guard.
  int FolderGuardHolds(const CompiledRule& rule) override {
    return rule.guards.empty() ? 0 : folderGuard;
  }
  Reason Evidence() override {
    asked.insert("evidence");
    return evidence;
  }
  Reason NotIgnored() override {
    asked.insert("ignored");
    return unignored;
  }
};

// Files: *.obj; *.gen only beside a Makefile; keep rules *.keep.obj and vendor/; folders: Debug
// (removed once emptied), target whole beside Cargo.toml or inside CACHEDIR.TAG, cache whole
// always.
constexpr const char* kScheme = R"(<root name="t" image="0">
  <item name="*.obj" image="2" checked="1"/>
  <item name="*.gen" image="2" checked="1" guard="beside:Makefile"/>
  <item name="*.keep.obj" image="2" checked="1" keep="1"/>
  <item name="vendor" image="0" checked="1" keep="1"/>
  <item name="Debug" image="0" checked="1"/>
  <item name="target" image="0" whole="1" checked="1" guard="beside:Cargo.toml;inside:CACHEDIR.TAG"/>
  <item name="cache" image="0" whole="1" checked="1"/>
</root>)";

// Each row starts from default facts, changes a few, and compares the verdict, reason, rule and
// guard that come back.
TEST(Decide, factsGiveEachVerdict) {
  // Names can match several rules: x.keep.obj fits both *.obj and *.keep.obj, and its row shows
  // that the keep rule wins with kSkip.
  const RuleSet rules(ReadScheme(kScheme));
  const RuleSet::Scope top;
  struct Case {
    std::string what;
    bool folder;
    std::u16string name;
    // Runs on a probe and facts made new for the row, after the name is filled in, so it states
    // only what differs from the defaults.
    std::function<void(FakeProbe&, EntryFacts&)> set;
    Verdict verdict;
    ReasonCode reason;
    // Empty stands for a decision that carries no rule.
    std::u16string rule;  // the rule of a deletion or removal
    // The index of the guard that let a whole folder go, or -1 where no guard is reported. For
    // target, 1 is inside:CACHEDIR.TAG.
    int guard;
  };
  const auto none = [](FakeProbe&, EntryFacts&) {};
  // Taking front() needs at least one match, so this line depends on cache staying a whole folder
  // rule in the scheme above.
  const CompiledRule* bin = rules.MatchWholeFolder(top, u"cache").front();
  // In an output folder a rule names (`folder`), or one no rule removes whole (null): the
  // project file only ever keeps there.
  const auto inOutputOf = [](const CompiledRule* folder, OutputRole role) {
    // Captured by value because the returned function is stored in the table and runs after the
    // parameters are gone.
    return [folder, role](FakeProbe& p, EntryFacts& f) {
      f.outputRule = folder;
      f.inProjectOutput = true;
      p.role = role;
    };
  };
  const auto inOutput = [&](OutputRole role) { return inOutputOf(bin, role); };
  const auto inBin = [&](OutputRole role) { return inOutputOf(nullptr, role); };
  const std::vector<Case> cases = {
      {"a file no rule names", false, u"main.cpp", none, Verdict::kLeave, ReasonCode::kNone, u"",
       -1},
      {"a named file", false, u"a.obj", none, Verdict::kDelete, ReasonCode::kNone, u"*.obj", -1},
      {"a guard that holds", false, u"a.gen", none, Verdict::kDelete, ReasonCode::kNone, u"*.gen",
       -1},
      {"a guard that fails", false, u"a.gen",
       [](FakeProbe& p, EntryFacts&) { p.guardHolds = false; }, Verdict::kLeave, ReasonCode::kNone,
       u"", -1},
      {"a keep rule", false, u"x.keep.obj", none, Verdict::kSkip, ReasonCode::kKeptByRule, u"", -1},
      {"tracked", false, u"a.obj", [](FakeProbe& p, EntryFacts&) { p.tracked = true; },
       Verdict::kSkip, ReasonCode::kTracked, u"", -1},
      {"a new file of a listed directory", false, u"a.obj",
       [](FakeProbe& p, EntryFacts& f) {
         // Age stops a file only with both flags set. The next row sets checkAge alone with the
         // same tooNew answer, and the file is still deleted.
         f.checkAge = f.inListedDirectory = true;
         p.tooNew = Reason::Of(ReasonCode::kChangedRecently);
       },
       Verdict::kSkip, ReasonCode::kChangedRecently, u"", -1},
      {"a new file deeper down is judged by its folder", false, u"a.obj",
       [](FakeProbe& p, EntryFacts& f) {
         f.checkAge = true;
         p.tooNew = Reason::Of(ReasonCode::kChangedRecently);
       },
       Verdict::kDelete, ReasonCode::kNone, u"*.obj", -1},
      // In a project's output folder walked file by file, its project file decides.
      {"what the build wrote there", false, u"App.exe", inOutput(OutputRole::kBuilt),
       Verdict::kDelete, ReasonCode::kNone, u"cache", -1},
      {"a rule's file the build wrote keeps its rule", false, u"App.obj",
       inOutput(OutputRole::kBuilt), Verdict::kDelete, ReasonCode::kNone, u"*.obj", -1},
      {"the only copy of a reference", false, u"Vendor.dll", inOutput(OutputRole::kOnlyCopy),
       Verdict::kSkip, ReasonCode::kOnlyCopy, u"", -1},
      {"a file no build writes, whatever its name", false, u"notes.obj",
       inOutput(OutputRole::kNotBuilt), Verdict::kSkip, ReasonCode::kNotWrittenByBuild, u"", -1},
      {"a bin no rule removes: a rule's file the build wrote goes", false, u"App.obj",
       inBin(OutputRole::kBuilt), Verdict::kDelete, ReasonCode::kNone, u"*.obj", -1},
      {"a bin no rule removes: what the build wrote and no rule names stays", false, u"App.exe",
       inBin(OutputRole::kBuilt), Verdict::kLeave, ReasonCode::kNone, u"", -1},
      {"a bin no rule removes: a rule's file no build wrote stays", false, u"old.obj",
       inBin(OutputRole::kNotBuilt), Verdict::kSkip, ReasonCode::kNotWrittenByBuild, u"", -1},
      {"a keep rule outweighs the build", false, u"x.keep.obj", inOutput(OutputRole::kBuilt),
       Verdict::kSkip, ReasonCode::kKeptByRule, u"", -1},
      {"a tracked file outweighs the build", false, u"App.exe",
       [&](FakeProbe& p, EntryFacts& f) {
         // Sets up the output folder first and then adds the tracked fact, so both apply at once
         // and the row tests which of them wins.
         inOutput(OutputRole::kBuilt)(p, f);
         p.tracked = true;
       },
       Verdict::kSkip, ReasonCode::kTracked, u"", -1},
      {"a trash folder", true, u"Debug", [](FakeProbe& p, EntryFacts&) { p.trash = true; },
       Verdict::kSkip, ReasonCode::kTrashFolder, u"", -1},
      {"version control's folder", true, u".git",
       [](FakeProbe&, EntryFacts& f) { f.versionControl = true; }, Verdict::kLeave,
       ReasonCode::kNone, u"", -1},
      {"a keep marker", true, u"target", [](FakeProbe& p, EntryFacts&) { p.keepMarker = true; },
       Verdict::kSkip, ReasonCode::kKeepMarker, u"", -1},
      {"a folder the keep rule names", true, u"vendor", none, Verdict::kSkip,
       ReasonCode::kKeptByRule, u"", -1},
      {"a new project", true, u"proj",
       [](FakeProbe& p, EntryFacts& f) {
         // An age that can't be told keeps the folder just as a recent change does.
         f.checkAge = f.inListedDirectory = true;
         p.tooNew = Reason::Of(ReasonCode::kAgeUnknown);
       },
       Verdict::kSkip, ReasonCode::kAgeUnknown, u"", -1},
      {"an unreadable repository", true, u"target",
       [](FakeProbe& p, EntryFacts&) { p.repo = Reason::Of(ReasonCode::kRepoUnreadable, "x"); },
       Verdict::kSkip, ReasonCode::kRepoUnreadable, u"", -1},
      {"a plain folder", true, u"src", none, Verdict::kWalk, ReasonCode::kNone, u"", -1},
      {"a folder removed once emptied is walked", true, u"Debug", none, Verdict::kWalk,
       ReasonCode::kNone, u"", -1},
      {"whole, second guard", true, u"target", [](FakeProbe& p, EntryFacts&) { p.folderGuard = 1; },
       Verdict::kRemoveWhole, ReasonCode::kNone, u"target", 1},
      {"whole, no guard", true, u"cache", none, Verdict::kRemoveWhole, ReasonCode::kNone, u"cache",
       -1},
      {"whole, no guard holds", true, u"target",
       [](FakeProbe& p, EntryFacts&) { p.folderGuard = -1; }, Verdict::kWalk, ReasonCode::kNone,
       u"", -1},
      {"whole, but a person's project", true, u"target",
       [](FakeProbe& p, EntryFacts&) {
         // The guard holds here, yet evidence of a person's project turns removal into a walk. The
         // reason is kept with kWalk, unlike the plain folder's, which is kNone.
         p.evidence = Reason::Of(ReasonCode::kProjectFile, "CMakeLists.txt");
       },
       Verdict::kWalk, ReasonCode::kProjectFile, u"", -1},
      {"whole, but git does not ignore it", true, u"target",
       [](FakeProbe& p, EntryFacts&) { p.unignored = Reason::Of(ReasonCode::kNotIgnored); },
       Verdict::kWalk, ReasonCode::kNotIgnored, u"", -1},
  };
  // Collects the verdicts actually returned, not those the rows expect.
  std::set<Verdict> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeProbe probe;
    EntryFacts facts;
    facts.name = c.name;
    c.set(probe, facts);
    // The folder flag picks the function under test; both take the same arguments and return a
    // Decision.
    const Decision d =
        c.folder ? DecideFolder(rules, top, facts, probe) : DecideFile(rules, top, facts, probe);
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_EQ(d.reason.code, c.reason);
    // A missing rule is compared as an empty name, which also avoids reading through a null
    // pointer.
    EXPECT_EQ(d.rule ? d.rule->name : u"", c.rule);
    EXPECT_EQ(d.guard, c.guard);
    seen.insert(d.verdict);
  }
  // The five are kLeave, kDelete, kSkip, kWalk and kRemoveWhole. A new verdict needs a row of its
  // own and a higher count here.
  EXPECT_EQ(seen.size(), 5u) << "every verdict is in the table";
}

// The disk is asked only what the rules get to: a file no rule names costs no look at all.
TEST(Decide, asksOnlyWhatTheRulesGetTo) {
  const RuleSet rules(ReadScheme(kScheme));
  FakeProbe probe;
  EntryFacts facts;
  facts.name = u"main.cpp";
  // With both flags on, a named file would have its age checked, so the empty set below shows that
  // the name is matched before that.
  facts.checkAge = facts.inListedDirectory = true;
  DecideFile(rules, {}, facts, probe);
  EXPECT_TRUE(probe.asked.empty());
  facts.name = u"a.obj";
  DecideFile(rules, {}, facts, probe);
  // The probe is reused, but nothing was recorded for main.cpp, so these three entries all come
  // from a.obj. Its rule has no guard and the facts name no output folder, hence no "guard" or
  // "output".
  EXPECT_EQ(probe.asked, (std::set<std::string>{"tracked", "content", "age"}));
  // A new probe, since the first one already holds the three answers for a.obj.
  FakeProbe folder;
  facts.name = u"src";
  DecideFolder(rules, {}, facts, folder);
  // The age flags carry over from the file checks, which is why "age" is expected. No whole rule
  // names src, so neither "evidence" nor "ignored" may appear.
  EXPECT_EQ(folder.asked, (std::set<std::string>{"age"})) << "no evidence without a whole rule";
}

}  // namespace
}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Scheme loading, snapshots, matching and saving.
//   build/bench/scheme_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "editor/scheme_editor.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "scheme/rule_set.h"
#include "tests/support/rule_tree.h"

// Counts heap allocations, so matching can show it allocates nothing.
namespace {
// Process-wide and never reset, so a benchmark reads it before and after its loop and reports the
// difference.
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  // Relaxed order is enough: only the total matters, and no other data is handed between threads
  // through this counter.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like running out of memory here, so a request for
  // zero bytes asks for one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Replaced together with operator new, because memory from malloc must go back through free.
void operator delete(void* p) noexcept {
  std::free(p);
}
// The sized form, which the compiler may call instead; free needs no size.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tamsor {
namespace {

// Built-in scheme into a prepared tree, then its rules snapshot: what a run does per directory.
void BM_BuiltInLoadAndSnapshot(benchmark::State& state) {
  for (auto _ : state) {
    // The tree is freed at the end of each iteration, so its teardown is part of the measured time
    // along with reading and building.
    RuleTreePtr rules(BuildRuleTree(ReadScheme(DefaultSchemeBytes())));
    benchmark::DoNotOptimize(rules.get());
  }
}
BENCHMARK(BM_BuiltInLoadAndSnapshot)->Unit(benchmark::kMicrosecond);

// The choice between folder and file type matching is made at compile time, so no branch on it is
// timed in the loop.
template <bool kFolder>
void BM_Match(benchmark::State& state) {
  const RuleTreePtr rules(BuildRuleTree(ReadScheme(DefaultSchemeBytes())));
  const std::u16string names[] = {u"obj", u"cpp", u"manifest", u"positions", u"xyz"};
  const std::u16string paths[] = {u"/w/p/Debug", u"/w/p/src", u"/w/p/Release/", u"/w/debug"};
  // Read after the tree and the sample names are built, so only allocations made from here on are
  // counted.
  const long before = g_allocations.load();
  std::size_t i = 0;
  for (auto _ : state) {
    int r = 0;
    if constexpr (kFolder) {
      // The divisor must equal the number of sample paths, as 5 below must equal the number of
      // names; i runs on and wraps through them.
      r = MatchFolderName(paths[i++ % 4], rules.get());
    } else {
      r = MatchFileType(names[i++ % 5], rules.get());
    }
    // Without this the compiler could drop a match whose result is otherwise unused.
    benchmark::DoNotOptimize(r);
  }
  // An average over the iterations: 0 means the loop allocated nothing, 1 means one allocation for
  // each match.
  state.counters["allocs_per_call"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Match<false>)->Name("BM_MatchFileType");
BENCHMARK(BM_Match<true>)->Name("BM_MatchFolderName");

// What a run asks per file now: the compiled rules, classic and with the scoped scheme of
// today's toolchains (globs, scopes).
void BM_RuleSetMatchFile(benchmark::State& state) {
  // Argument 0 reads the default scheme's bytes; any other argument takes the built-in scheme
  // called "all".
  const Scheme scheme =
      state.range(0) == 0 ? ReadScheme(DefaultSchemeBytes()) : *BuiltinSchemeByName("all");
  const RuleSet rules(scheme);
  RuleSet::Scope top;
  RuleSet::Scope debug;
  // Scopes are entered from the outside in: `top` starts from an empty scope, and `debug` needs
  // the finished `top` as its parent.
  rules.Enter({}, u"project", &top);
  rules.Enter(top, u"Debug", &debug);
  const std::u16string names[] = {u"main.obj", u"main.cpp", u"App.exe.manifest", u"Browse.VC.db",
                                  u"README"};
  // Taken after both scopes are entered, so what compiling the rules and entering folders
  // allocates is left out.
  const long before = g_allocations.load();
  std::size_t i = 0;
  for (auto _ : state) {
    // 2 and 5 share no factor, so ten iterations in a row try each of the five names in both
    // scopes.
    benchmark::DoNotOptimize(rules.MatchFile(i % 2 ? debug : top, names[i % 5]));
    ++i;
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "classic" : "all");
}
BENCHMARK(BM_RuleSetMatchFile)->Arg(0)->Arg(1);

// A generated scheme: a root, then 20, 20, 20 and 12 children per item (104,421 items).
const std::string& LargeSchemeBytes() {
  // Built once, on the first call, and shared by the benchmarks after that. They call this before
  // their loops, so generating the text is not timed.
  static const std::string bytes = [] {
    SchemeEditor tree;
    PrepareSchemeEditor(tree);
    const NodeId root = tree.InsertNode(u"Large", kImageFolder, kImageFolder);
    const int widths[] = {20, 20, 20, 12};
    // The lambda receives itself as `self`, since it cannot use its own name while `fill` is still
    // being deduced.
    auto fill = [&](auto&& self, NodeId parent, int level) -> void {
      // Ends the recursion below the leaves and keeps `level` inside `widths`, which has four
      // entries.
      if (level == 4) return;
      for (int i = 0; i < widths[level]; ++i) {
        const bool leaf = level == 3;
        // Leaves run from *.ea to *.el and folders from FolderA to FolderT, so siblings never
        // share a name. A width above 26 would run past the letters.
        const std::u16string name = leaf ? u"*.e" + std::u16string(1, char16_t(u'a' + i))
                                         : u"Folder" + std::u16string(1, char16_t(u'A' + i));
        const NodeId h = tree.InsertNode(name, leaf ? kImageFileType : kImageFolder,
                                         leaf ? kImageFileType : kImageFolder, parent);
        // Every second leaf is checked, 6 of the 12 in each folder, so the tree holds a mix of
        // checked and unchecked items.
        if (leaf && i % 2 == 0) tree.SetNodeCheck(h, 1);
        self(self, h, level + 1);
      }
    };
    fill(fill, root, 0);
    return tree.FormatSchemeFile(root);
  }();
  return bytes;
}

void BM_LargeLoad(benchmark::State& state) {
  const std::string& bytes = LargeSchemeBytes();
  for (auto _ : state) {
    // Held by pointer so that it can be destroyed by hand while the timer is paused; a local
    // object would be torn down inside the timing.
    auto tree = std::make_unique<SchemeEditor>();
    PrepareSchemeEditor(*tree);
    tree->LoadSchemeBuffer(bytes.data(), bytes.size());
    state.PauseTiming();
    state.counters["items"] = tree->GetCount();
    tree.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LargeLoad)->Unit(benchmark::kMillisecond);

void BM_LargeSnapshot(benchmark::State& state) {
  // Parsed once outside the loop, so only building the rule tree is timed.
  const Scheme scheme = ReadScheme(LargeSchemeBytes());
  for (auto _ : state) {
    RuleTreePtr rules(BuildRuleTree(scheme));
    benchmark::DoNotOptimize(rules.get());
    state.PauseTiming();
    rules.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LargeSnapshot)->Unit(benchmark::kMillisecond);

void BM_LargeSave(benchmark::State& state) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  // Loaded once; every iteration then saves the same tree to the same path, so all but the first
  // find the file already there.
  tree.LoadSchemeBuffer(LargeSchemeBytes().data(), LargeSchemeBytes().size());
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/tamsor-bench-XXXXXX";
  if (!::mkdtemp(dir)) state.SkipWithError("mkdtemp");
  const std::string path = std::string(dir) + "/large.xml";
  for (auto _ : state) {
    if (!tree.SaveSchemeFile(tree.GetRootItem(), path).ok()) state.SkipWithError("save failed");
  }
  ::unlink(path.c_str());
  ::rmdir(dir);
}
BENCHMARK(BM_LargeSave)->Unit(benchmark::kMillisecond);

// A chain of folders, each the only child of the one above: the shape whose check propagation
// once cost the square of the depth. The scheme alone, then into the settings dialog's tree.
void BM_ChainLoad(benchmark::State& state) {
  const auto depth = static_cast<int>(state.range(0));
  std::string xml = "<root name=\"Chain\" image=\"0\">";
  for (int i = 0; i < depth; ++i) xml += "<item name=\"Debug\" checked=\"1\" image=\"0\">";
  for (int i = 0; i < depth; ++i) xml += "</item>";
  xml += "</root>";
  for (auto _ : state) {
    // Parsing and loading are both timed. The tree is destroyed with the timer paused, but
    // `scheme` goes at the end of the iteration, after timing resumes.
    const Scheme scheme = ReadScheme(xml);
    auto tree = std::make_unique<SchemeEditor>();
    PrepareSchemeEditor(*tree);
    tree->LoadScheme(scheme);
    state.PauseTiming();
    state.counters["items"] = tree->GetCount();
    tree.reset();
    state.ResumeTiming();
  }
}
// The depths are a factor of ten apart: linear work takes about ten times as long at the second,
// quadratic work about a hundred times.
BENCHMARK(BM_ChainLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamsor

BENCHMARK_MAIN();

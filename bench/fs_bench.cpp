// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Counting a 200,000-entry tree against `find DIR | wc -l`, and settings reads and writes.
//   build/bench/fs_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/vc_tree.h"
#include "engine/file_ops.h"
#include "settings/settings.h"

namespace tamsor {
namespace {

constexpr long kEntries = 200000;

// One generated tree (and settings folder) for the whole run, removed at exit.
struct Fixture {
  Fixture() {
    char tmpl[] = "/tmp/tamsor-fs-bench-XXXXXX";
    base = ::mkdtemp(tmpl);
    tree = base + "/tree";
    made = bench::MakeVcTree(tree, kEntries);
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  }
  ~Fixture() { std::filesystem::remove_all(base); }
  std::string base, tree;
  long made = 0;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_CountDirEntries(benchmark::State& state) {
  const std::string tree = F().tree;
  const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
  long long n = 0;
  for (auto _ : state) n = CountEntries(tree, nullptr, nullptr, *fs);
  state.counters["entries"] = static_cast<double>(n);
}
BENCHMARK(BM_CountDirEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindWcL(benchmark::State& state) {
  const std::string cmd = "find '" + F().tree + "' | wc -l";  // F() made before the timing
  long n = 0;
  for (auto _ : state) {
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p || std::fscanf(p, "%ld", &n) != 1) state.SkipWithError("find failed");
    if (p) ::pclose(p);
  }
  state.counters["entries"] = static_cast<double>(n - 1);  // find lists the top directory too
}
BENCHMARK(BM_FindWcL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingWrite(benchmark::State& state) {
  F();
  int i = 0;
  for (auto _ : state) WriteDword(kEndClose, i++ & 1);
}
BENCHMARK(BM_SettingWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SettingRead(benchmark::State& state) {
  F();
  WriteString(kCurrentTreeFile, u"/some/scheme.xml");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadString(kCurrentTreeFile));
  }
}
BENCHMARK(BM_SettingRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace tamsor

BENCHMARK_MAIN();

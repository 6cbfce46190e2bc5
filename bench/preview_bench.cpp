// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The preview of a plan of a million entries on the offscreen platform: how long the dialog
// takes to open and paint, each sort (path, size, rule, both ways) with the repaint after it,
// and a scroll to the end; and the memory the plan itself holds (entries, names, folders).
//   QT_QPA_PLATFORM=offscreen build/bench/preview_bench [ENTRIES]
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/clean_run.h"
#include "ui/preview_dlg.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  tamsor::CleanPlan plan;
  plan.roots.push_back({"/home/user/projects", {}, {}});
  const char16_t* rules[] = {u"*.obj", u"*.pdb", u"*.ilk", u"*.pch", u"Debug"};
  for (const char16_t* r : rules) {
    plan.rules.push_back({r, r[0] == u'*' ? tamsor::kLogFile : tamsor::kLogFolder, {}});
  }
  // Entries as a walk meets them: the files of a folder, then the folder.
  tamsor::PlanWriter writer(plan);
  tamsor::FileStat st{};
  for (long i = 0; i < n; ++i) {
    const auto rule = static_cast<std::uint32_t>(i % 5);
    const std::string path = "/home/user/projects/Project" + std::to_string(i / 50000) +
                             "/src/module" + std::to_string(i / 1000 % 50) + "/Debug/unit" +
                             std::to_string(i) + ".obj";
    st.st_ino = static_cast<ino_t>(i);
    writer.Add(path, rule == 4 ? tamsor::kLogFolder : tamsor::kLogFile, rule, (i * 7919) % 1000000,
               -1, st);
  }
  const std::size_t entries = plan.entries.capacity() * sizeof(tamsor::PlannedEntry);
  const std::size_t rest =
      plan.names.capacity() + plan.folders.capacity() * sizeof(tamsor::PlanFolder);
  std::printf("entries %ld: %zu MB in entries, %zu MB in names and folders, %zu MB in all\n", n,
              entries >> 20, rest >> 20, (entries + rest) >> 20);

  QElapsedTimer t;
  t.start();
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  tamsor::PreviewDlg dlg(plan, *fs);
  dlg.show();
  auto* list = dlg.findChild<QTreeView*>(QStringLiteral("previewList"));
  list->viewport()->repaint();
  std::printf("open and paint (sorted by path): %lld ms\n", static_cast<long long>(t.restart()));
  const char* names[] = {"path", "size", "rule"};
  for (int column = 0; column < 3; ++column) {
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      t.restart();
      list->sortByColumn(column, order);
      list->viewport()->repaint();
      std::printf("sort by %s %s: %lld ms\n", names[column],
                  order == Qt::AscendingOrder ? "up" : "down", static_cast<long long>(t.elapsed()));
    }
  }
  t.restart();
  list->scrollToBottom();
  list->viewport()->repaint();
  std::printf("scroll to the end: %lld ms\n", static_cast<long long>(t.elapsed()));
  return 0;
}

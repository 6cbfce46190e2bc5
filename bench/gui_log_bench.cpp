// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A million log rows through the window's sink and timer, on the offscreen platform: total time
// and the longest tick (the longest the window cannot answer).
//   QT_QPA_PLATFORM=offscreen build/bench/gui_log_bench [ROWS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/result_log.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  tamsor::ResultLog log(tamsor::DefaultPrompts());
  log.resize(800, 400);
  log.show();
  tamsor::RowQueue sink;

  QElapsedTimer total;
  total.start();
  std::thread producer([&] {
    tamsor::LogRow row;
    row.kind = tamsor::kLogFile;
    row.outcome = tamsor::kOutcomeSucceeded;
    for (long i = 0; i < rows; ++i) {
      row.path =
          "/home/user/projects/Project" + std::string(1, char('0' + i % 10)) + "/Debug/unit.obj";
      sink.AddLogRow(row);
    }
    sink.OnFinished({}, false);
    sink.MarkDone();
  });

  qint64 longest = 0;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QElapsedTimer tick;
    tick.start();
    tamsor::RowQueue::Batch batch = sink.Take(tamsor::kRowsPerTick);
    log.AppendQueued(std::move(batch.rows));
    log.viewport()->repaint();
    longest = std::max(longest, tick.elapsed());
    ++ticks;
    if (batch.finished) app.quit();
  });
  timer.start();
  app.exec();
  producer.join();
  std::printf("rows %d in %lld ms over %d ticks; longest tick %lld ms\n", log.Model()->rowCount(),
              static_cast<long long>(total.elapsed()), ticks, static_cast<long long>(longest));
  return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The history of runs on Windows: a journal of tab-separated lines. Each call appends its lines
// with one write to a file opened for appending (whole lines, never interleaved with another
// process's), flushed before it returns; a last line without its newline was cut short by a
// crash and is not read. Entry ids are the run's id in the high half and a count in the low.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/trash_history.h"
#include "platform/win_util.h"

namespace tamsor {

namespace {

// Records trash runs by appending lines to a text journal and answers each question by replaying
// the whole file. The first field of a line names its kind; later lines add to or override earlier
// ones, so nothing is edited in place. Load is the one reader: it gathers runs, entries and
// folders, then applies the end and state lines, and the query methods filter its result. Fields
// pass through Escape on writing and Unescape on reading, so a tab or newline inside a path cannot
// be taken for a separator. Open must come first, as it makes the folder and file.
std::string Escape(const std::string& field) {
  std::string out;
  for (const char c : field) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reverses Escape in one pass from left to right, so an escaped backslash followed by the letter t
// stays a backslash and a t and does not become a tab.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A lone backslash at the end of a field has nothing to escape and is kept as it is.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    // Any other letter stands for itself, which is also how a doubled backslash becomes a single
    // one.
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Splits before unescaping: a raw tab is always a separator here, because Escape has replaced
// those inside fields. The result has at least one element, even for an empty line, so Load may
// read f[0] unchecked.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(Unescape(line.substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Text that does not start with a number gives 0, with no error.
long long Number(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Keeps the errno that FromWindows derives, so callers can still tell kinds of failure apart, and
// puts a readable sentence before its message. `what` completes "cannot be", as in "written" or
// "locked".
Status Failed(const char* what, DWORD code) {
  const Status s = FromWindows(code);
  return Status::Error(s.errnum(),
                       std::string("the history cannot be ") + what + ": " + s.message());
}

}  // namespace

// The whole file as Load understands it. Entries and folders carry their run's id beside them,
// because HistoryEntry has no field for it.
struct TrashHistory::Journal {
  std::vector<HistoryRun> runs;                             // in the order begun
  std::vector<std::pair<long long, HistoryEntry>> entries;  // run id, entry
  std::vector<std::pair<long long, std::string>> trashDirs;
  // The highest id on any run line, including runs that Load then drops from `runs`, so that a
  // forgotten run's number is not given out again.
  long long maxRun = 0;
};

TrashHistory::~TrashHistory() = default;

std::string TrashHistory::DefaultPath() {
  const wchar_t* base = _wgetenv(L"LOCALAPPDATA");
  // An empty variable counts as unset. With neither one set the path is empty, which Exists
  // reports as absent and Open refuses with ENOENT.
  if (!base || !*base) base = _wgetenv(L"USERPROFILE");
  if (!base || !*base) return {};
  const std::wstring dir(base);
  return NarrowPath(dir.data(), dir.size()) + "\\Tamsor\\history.txt";
}

bool TrashHistory::Exists(const std::string& path) {
  return !path.empty() && GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result<std::unique_ptr<TrashHistory>> TrashHistory::Open(const std::string& path) {
  if (path.empty()) {
    return Status::Error(ENOENT, "there is no folder for the history (LOCALAPPDATA is not set)");
  }
  const std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0) {
    const std::wstring dir = WidePath(path.substr(0, cut));
    // Makes each parent from the top down. The search starts at i + 1, so a leading separator is
    // skipped. Results are ignored, since existing folders and a bare drive such as "C:" fail here
    // as a matter of course; a folder that is really missing shows when Append opens the file.
    for (std::size_t i = 0; (i = dir.find_first_of(L"\\/", i + 1)) != std::wstring::npos;) {
      CreateDirectoryW(dir.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(dir.c_str(), nullptr);
  }
  std::unique_ptr<TrashHistory> history(new TrashHistory(path));
  // Made when missing, and checked to be readable.
  if (Status s = history->Append({}); !s.ok()) return s;
  Journal journal;
  if (Status s = history->Load(&journal); !s.ok()) return s;
  return history;
}

// Opening with OPEN_ALWAYS creates a missing file, so a call with no lines still makes the journal
// without writing to it. Open relies on this.
Status TrashHistory::Append(const std::string& lines) {
  HANDLE h = CreateFileW(WidePath(m_path).c_str(), FILE_APPEND_DATA,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed("written", GetLastError());
  DWORD written = 0;
  const bool ok = lines.empty() || (WriteFile(h, lines.data(), static_cast<DWORD>(lines.size()),
                                              &written, nullptr) &&
                                    written == lines.size() && FlushFileBuffers(h));
  // Taken before CloseHandle, which may change the thread's last error.
  const DWORD code = GetLastError();
  CloseHandle(h);
  return ok ? Status::Ok() : Failed("written", code);
}

Status TrashHistory::Load(Journal* journal) {
  *journal = Journal();
  std::string bytes;
  if (Status s = ReadWholeFile(m_path, bytes); !s.ok()) {
    return Status::Error(s.errnum(), "the history cannot be read: " + s.message());
  }
  // Kept apart until all lines are read, since a state is looked up by entry id alone and may
  // change several times: "restoring" and then "restored" for one id leaves kRestored.
  std::map<long long, EntryState> states;  // the last line for an entry holds
  std::set<long long> ended;
  std::size_t start = 0;
  // Only text that ends in a newline is taken as a line. Lines with an unknown first word or the
  // wrong number of fields match no branch below and are passed over.
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::vector<std::string> f = Fields(bytes.substr(start, end - start));
    // The directories follow the four fixed fields, so a run line has no upper limit; the other
    // kinds have an exact count.
    if (f[0] == "run" && f.size() >= 4) {
      HistoryRun run;
      run.id = Number(f[1]);
      run.started = Number(f[2]);
      run.tag = f[3];
      run.dirs.assign(f.begin() + 4, f.end());
      journal->runs.push_back(run);
      journal->maxRun = std::max(journal->maxRun, run.id);
    } else if (f[0] == "entry" && f.size() == 6) {
      HistoryEntry e;
      e.id = Number(f[2]);
      e.entry.originalPath = f[3];
      e.entry.trashDir = f[4];
      e.entry.name = f[5];
      journal->entries.push_back({Number(f[1]), e});
    } else if (f[0] == "dir" && f.size() == 3) {
      journal->trashDirs.push_back({Number(f[1]), f[2]});
    } else if (f[0] == "end" && f.size() == 2) {
      ended.insert(Number(f[1]));
    } else if (f[0] == "restored" && f.size() == 2) {
      states[Number(f[1])] = EntryState::kRestored;
    } else if (f[0] == "restoring" && f.size() == 2) {
      states[Number(f[1])] = EntryState::kRestoring;
    } else if (f[0] == "intrash" && f.size() == 2) {
      states[Number(f[1])] = EntryState::kInTrash;
    } else if (f[0] == "emptied" && f.size() == 2) {
      states[Number(f[1])] = EntryState::kEmptied;
    }
  }
  // An entry without a state line is still in the trash and keeps all three flags false. This has
  // to come before the counting below, which reads the flags.
  for (auto& [runId, e] : journal->entries) {
    const auto state = states.find(e.id);
    e.restored = state != states.end() && state->second == EntryState::kRestored;
    e.restoring = state != states.end() && state->second == EntryState::kRestoring;
    e.emptied = state != states.end() && state->second == EntryState::kEmptied;
  }
  for (HistoryRun& run : journal->runs) {
    run.finished = ended.count(run.id) != 0;
    for (const auto& [runId, e] : journal->entries) {
      if (runId != run.id) continue;
      ++run.entries;
      if (e.restored) ++run.restored;
      if (e.emptied) ++run.emptied;
    }
  }
  // A run that ended having moved nothing is forgotten.
  std::erase_if(journal->runs, [](const HistoryRun& r) { return r.finished && r.entries == 0; });
  return Status::Ok();
}

Status TrashHistory::BeginRun(const std::vector<std::string>& dirs, long long started,
                              const std::string& tag, long long* runId) {
  // The new id must be one no other process takes meanwhile: the file is locked while it is
  // chosen and written.
  HANDLE h = CreateFileW(WidePath(m_path).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed("written", GetLastError());
  OVERLAPPED whole{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD code = GetLastError();
    CloseHandle(h);
    return Failed("locked", code);
  }
  Journal journal;
  Status s = Load(&journal);
  if (s.ok()) {
    *runId = journal.maxRun + 1;
    std::string line =
        "run\t" + std::to_string(*runId) + "\t" + std::to_string(started) + "\t" + Escape(tag);
    // Each directory is a field of its own after the tag: two directories make a line of six
    // fields, none makes four, the fewest Load accepts for a run.
    for (const std::string& d : dirs) line += "\t" + Escape(d);
    line += "\n";
    DWORD written = 0;
    if (!WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size() || !FlushFileBuffers(h)) {
      s = Failed("written", GetLastError());
    }
  }
  UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(h);
  // A new run has no entries, so AddEntries can number from 1 without reading the journal.
  if (s.ok()) m_nextEntry[*runId] = 1;
  return s;
}

Status TrashHistory::AddTrashDir(long long runId, const std::string& trashDir) {
  return Append("dir\t" + std::to_string(runId) + "\t" + Escape(trashDir) + "\n");
}

Status TrashHistory::AddEntries(long long runId, const std::vector<TrashedEntry>& entries) {
  auto next = m_nextEntry.find(runId);
  if (next == m_nextEntry.end()) {
    // A run another object began: its entries so far tell where to go on.
    Journal journal;
    if (Status s = Load(&journal); !s.ok()) return s;
    // The low 32 bits of an id are the entry's number within its run. Going on from the highest
    // one keeps new ids distinct; a run without entries starts at 1.
    long long last = 0;
    for (const auto& [id, e] : journal.entries) {
      if (id == runId) last = std::max(last, e.id & 0xFFFFFFFFLL);
    }
    next = m_nextEntry.emplace(runId, last + 1).first;
  }
  std::string lines;
  long long seq = next->second;
  for (const TrashedEntry& e : entries) {
    // For run 2 the first id is (2 << 32) | 1 = 8589934593, and masking its low half gives back 1.
    // With the run in the high half, ids differ between runs as well.
    lines += "entry\t" + std::to_string(runId) + "\t" + std::to_string((runId << 32) | seq++) +
             "\t" + Escape(e.originalPath) + "\t" + Escape(e.trashDir) + "\t" + Escape(e.name) +
             "\n";
  }
  Status s = Append(lines);
  // The counter moves on only once the lines are written. It is cached and not read again, so only
  // one object at a time may add entries to a run.
  if (s.ok()) next->second = seq;
  return s;
}

// Only notes the end; Load decides from the entry count whether the run counts as finished or is
// forgotten.
Status TrashHistory::FinishRun(long long runId) {
  return Append("end\t" + std::to_string(runId) + "\n");
}

// Adds a state line per entry and leaves the older ones; the last one read wins. The words must
// match those Load compares with, and a state not tested here is written as "intrash".
Status TrashHistory::MarkEntries(const std::vector<long long>& entryIds, EntryState state) {
  const char* word = state == EntryState::kRestored    ? "restored\t"
                     : state == EntryState::kRestoring ? "restoring\t"
                     : state == EntryState::kEmptied   ? "emptied\t"
                                                       : "intrash\t";
  std::string lines;
  // The run is not named, because an entry id is unique across the journal.
  for (const long long id : entryIds) lines += word + std::to_string(id) + "\n";
  return Append(lines);
}

Status TrashHistory::Runs(std::vector<HistoryRun>* runs) {
  Journal journal;
  if (Status s = Load(&journal); !s.ok()) return s;
  // The journal lists runs in the order they began, so reversing it puts the newest first. When
  // Load fails, *runs keeps its former content.
  runs->assign(journal.runs.rbegin(), journal.runs.rend());
  return Status::Ok();
}

Status TrashHistory::Run(long long runId, HistoryRun* run, bool* found) {
  *found = false;
  Journal journal;
  if (Status s = Load(&journal); !s.ok()) return s;
  for (const HistoryRun& r : journal.runs) {
    if (r.id != runId) continue;
    *run = r;
    *found = true;
  }
  return Status::Ok();
}

Status TrashHistory::Entries(long long runId, std::vector<HistoryEntry>* entries) {
  // Cleared before loading, so a failure leaves an empty list and not the caller's old one.
  entries->clear();
  Journal journal;
  if (Status s = Load(&journal); !s.ok()) return s;
  for (const auto& [id, e] : journal.entries) {
    if (id == runId) entries->push_back(e);
  }
  return Status::Ok();
}

// Lists folders in the order recorded. A folder recorded twice for the run appears twice, since
// neither AddTrashDir nor Load drops repeats.
Status TrashHistory::TrashDirs(long long runId, std::vector<std::string>* dirs) {
  dirs->clear();
  Journal journal;
  if (Status s = Load(&journal); !s.ok()) return s;
  for (const auto& [id, d] : journal.trashDirs) {
    if (id == runId) dirs->push_back(d);
  }
  return Status::Ok();
}

}  // namespace tamsor

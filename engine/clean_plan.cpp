// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/clean_plan.h"

namespace tamsor {

EntryIdentity IdentityOf(const FileStat& st) {
  EntryIdentity id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.type = st.st_mode & S_IFMT;
  if (!S_ISDIR(st.st_mode)) {
    id.changeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  }
  return id;
}

bool SameEntry(const EntryIdentity& id, const FileStat& st) {
  const EntryIdentity now = IdentityOf(st);
  return now.dev == id.dev && now.ino == id.ino && now.type == id.type &&
         now.changeNs == id.changeNs;
}

}  // namespace tamsor

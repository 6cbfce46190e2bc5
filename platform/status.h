// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstring>
#include <string>
#include <utility>

namespace tamsor {

// The outcome of a fallible call: ok, or an errno with a message for the user. Calls that
// fail return one of these instead of throwing.
class Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  // errnum must not be 0; message empty: strerror(errnum).
  static Status Error(int errnum, std::string message = {}) {
    Status s;
    s.m_errno = errnum;
    s.m_message = message.empty() ? std::strerror(errnum) : std::move(message);
    return s;
  }
  bool ok() const { return m_errno == 0; }
  int errnum() const { return m_errno; }
  const std::string& message() const { return m_message; }

 private:
  int m_errno = 0;
  std::string m_message;
};

// What a fallible call that makes something returns: the thing, or the Status that says why
// there is none.
template <class T>
class Result {
 public:
  Result(T value) : m_value(std::move(value)) {}          // NOLINT: a result is its value
  Result(Status status) : m_status(std::move(status)) {}  // NOLINT: or why there is none
  bool ok() const { return m_status.ok(); }
  const Status& status() const { return m_status; }
  T& value() & { return m_value; }
  const T& value() const& { return m_value; }
  T value() && { return std::move(m_value); }

 private:
  T m_value{};
  Status m_status;
};

}  // namespace tamsor

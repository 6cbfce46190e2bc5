// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line's own messages in the process's language (report/language.h). A message is
// known by its English text; each "{}" in it stands for the next of `args`, which go in as they
// are (paths, numbers, the messages of lower layers).
namespace tamsor {

std::string Say(std::string_view english, std::initializer_list<std::string_view> args = {});

// The Chinese words of a message known by its English text, when it has them.
std::optional<std::string_view> ChineseMessage(std::string_view english);

// Every English text that has a Chinese one, for the test that each message said has one.
std::vector<std::string_view> TranslatedMessages();

}  // namespace tamsor

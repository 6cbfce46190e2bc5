// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <string>

#include "app/cli/cli.h"
#include "settings/settings.h"
#include "tests/app/cli_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

using test::Cli;

class CliSettings : public ::testing::Test {
 protected:
  test::ScopedConfigHome m_config;
};

TEST_F(CliSettings, setGetAndShowInEnumerationOrder) {
  EXPECT_EQ(Cli({"settings", "get", "EndClose"}).out, "-1\n");
  EXPECT_EQ(Cli({"settings", "get", "InitStartTree"}).status, kExitFailed);

  EXPECT_EQ(Cli({"settings", "set", "EndClose", "1"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set", "CurrentTreeFile", "/s/方案.xml"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set", "DeleteToRecycle", "0"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set-list", "LastPathList", "/p/one", "/p/two"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set", "EndClose", "-7"}).status, kExitOk);
  // The desktop program's own: the preview can be turned off from here too.
  EXPECT_EQ(Cli({"settings", "set", "PreviewBeforeDelete", "0"}).status, kExitOk);
  EXPECT_EQ(ReadDword(kPreviewFirst), 0);

  EXPECT_EQ(SettingDword(kEndClose, 1), -7);
  EXPECT_EQ(Cli({"settings", "get", "CurrentTreeFile"}).out, "/s/方案.xml\n");
  EXPECT_EQ(Cli({"settings", "get-list", "LastPathList"}).out, "/p/one\n/p/two\n");
  EXPECT_EQ(Cli({"settings", "get-list", "TreesList"}).out, "");
  EXPECT_EQ(Cli({"settings", "show"}).out,
            "EndClose\tdword\t-7\n"
            "CurrentTreeFile\tstring\t/s/方案.xml\n"
            "DeleteToRecycle\tdword\t0\n"
            "PreviewBeforeDelete\tdword\t0\n"
            "LastPathList\\1\tstring\t/p/one\n"
            "LastPathList\\2\tstring\t/p/two\n");
  EXPECT_EQ(Cli({"settings", "set-list", "LastPathList"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "get-list", "LastPathList"}).out, "");
}

TEST_F(CliSettings, unknownNamesAndBadValuesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"settings", "get", "Nope"},
      {"settings", "set", "Nope", "1"},
      {"settings", "set", "EndClose", "yes"},
      {"settings", "set", "EndClose", "1x"},
      {"settings", "get", "LastPathList"},
      {"settings", "set-list", "EndClose", "a"},
      {"settings", "get-list", "CurrentTreeFile"},
      {"settings", "set", "EndClose"},
  };
  for (const auto& args : cases) {
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitUsage) << args[2] << " " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(SettingDword(kEndClose, 1), -1);
}

TEST_F(CliSettings, tooLongAStringIsRefused) {
  const test::CliResult r = Cli({"settings", "set", "InitStartTree", std::string(5000, 'x')});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_NE(r.err.find("cannot store"), std::string::npos);
}

}  // namespace
}  // namespace tamsor

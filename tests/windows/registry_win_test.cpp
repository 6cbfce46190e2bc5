// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The settings in the real registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "settings/settings.h"

namespace tamsor {
namespace {

// Runs the settings functions against the live registry, under the current user's key and the
// machine's. Both keys are deleted before and after each test, so every test starts with nothing
// stored. Values written through the settings functions are read back both through them and by
// direct registry calls, which shows the names and kinds really stored.
class RegistrySettings : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    // The results are ignored, since a key that is not there is the usual case.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tamsor");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Tamsor");
  }
  static std::wstring Raw(const wchar_t* name) {
    wchar_t buf[256] = {};
    // RegGetValueW counts in bytes, not characters.
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tamsor", name, RRF_RT_REG_SZ, nullptr, buf,
                     &size) != ERROR_SUCCESS) {
      return L"<none>";
    }
    return buf;
  }
};

TEST_F(RegistrySettings, valuesAreRealRegistryValuesOfTheirKinds) {
  EXPECT_FALSE(ReadDword(kEndClose));
  ASSERT_TRUE(WriteDword(kEndClose, 1).ok());
  ASSERT_TRUE(WriteString(kCurrentTreeFile, u"C:\\方案\\a scheme.xml").ok());
  EXPECT_EQ(ReadDword(kEndClose), 1);
  EXPECT_EQ(ReadString(kCurrentTreeFile), u"C:\\方案\\a scheme.xml");
  EXPECT_EQ(Raw(L"CurrentTreeFile"), L"C:\\方案\\a scheme.xml");
  DWORD value = 0;
  DWORD size = sizeof value;
  // RRF_RT_REG_DWORD makes the call fail on any other kind, so success also proves the stored
  // type.
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tamsor", L"EndClose", RRF_RT_REG_DWORD,
                         nullptr, &value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1U);
  // A string that is too long is refused and stores nothing.
  EXPECT_FALSE(WriteString(kInitStartTree, std::u16string(kMaxSettingChars + 1, u'x')).ok());
  // Nothing was stored under this name before, so even a shortened string left behind would show
  // here.
  EXPECT_FALSE(ReadString(kInitStartTree));
}

TEST_F(RegistrySettings, listsKeepTheirOrderAndAreReplacedWhole) {
  const std::vector<std::u16string> dirs = {u"C:\\b", u"C:\\a", u"D:\\项目"};
  ASSERT_TRUE(WriteList(kLastPathList, dirs).ok());
  EXPECT_EQ(ReadList(kLastPathList), dirs);
  ASSERT_TRUE(WriteList(kLastPathList, {u"E:\\only"}).ok());
  EXPECT_EQ(ReadList(kLastPathList), std::vector<std::u16string>{u"E:\\only"});
  // An entry too long for the store leaves the old list as it was.
  EXPECT_FALSE(
      WriteList(kLastPathList, {u"F:\\new", std::u16string(kMaxSettingChars + 1, u'y')}).ok());
  // The first new entry was short enough by itself; that it is absent shows the list is taken
  // whole or not at all.
  EXPECT_EQ(ReadList(kLastPathList), std::vector<std::u16string>{u"E:\\only"});
  const auto all = ReadAllSettings();
  ASSERT_TRUE(all);
  // Three entries were stored and then one, so a count of 1 proves that the second and third were
  // removed, not just hidden from ReadList.
  ASSERT_EQ(all->size(), 1U);
  // Each list entry is a value of its own, named by its position counted from 1.
  EXPECT_EQ((*all)[0].name, u"LastPathList\\1");
  EXPECT_EQ((*all)[0].kind, StoredSetting::Kind::kString);
}

TEST_F(RegistrySettings, anEarlierInstallationsMachineKeyIsTheStart) {
  HKEY machine = nullptr;
  // Writing under HKEY_LOCAL_MACHINE normally needs administrator rights; without them the test
  // stops here.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tamsor", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &machine, nullptr),
            ERROR_SUCCESS);
  const DWORD zero = 0;
  RegSetValueExW(machine, L"DeleteToRecycle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                 sizeof zero);
  RegCloseKey(machine);
  // No user key exists yet, so this 0 comes from the machine's key.
  EXPECT_EQ(ReadRunSettings().recycle, 0);
  // From then on the user's own key: the machine's is never written, nor read again.
  ASSERT_TRUE(WriteDword(kDeleteToRecycle, 1).ok());
  // With the machine's key gone, the 1 read next can only come from the user's.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Tamsor");
  EXPECT_EQ(ReadRunSettings().recycle, 1);
}

}  // namespace
}  // namespace tamsor

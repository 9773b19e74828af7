// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and logs in a profile folder whose name is not ASCII, as a user
// named in any script has: read and written by their UTF-16 names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Win32Support.h"
#include "platform/IniFile.h"
#include "platform/trap.h"
#include "support/TempDir.h"

namespace {

using namespace win32_support;

// Sets an environment variable for one test, and puts it back after.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::string& value) : name_(name) {
    if (const wchar_t* old = ::_wgetenv(name)) old_ = old;
    ::_wputenv_s(name, platform::win32::Widen(value).c_str());
  }
  ~ScopedVariable() { ::_wputenv_s(name_, old_.c_str()); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::wstring old_;
};

TEST(Win32Settings, AProfileFolderNamedInAnyScriptKeepsItsSettingsAndLogs) {
  testing_support::TempDir dir;
  const std::string profile = dir.Path() + "\\Jürgen ドラム";
  const std::string roaming = profile + "\\Roaming", local = profile + "\\Local";
  const std::string settings = roaming + "\\quorvane\\FSCLIENT.INI";
  MakeFolders(roaming + "\\quorvane");
  MakeFolders(local);
  const std::string text = "[fsclient]\r\nTraceCalls=1\r\n";
  ASSERT_TRUE(WriteBytes(settings, Bytes(text.begin(), text.end())));
  const ScopedVariable appData(L"APPDATA", roaming);
  const ScopedVariable localAppData(L"LOCALAPPDATA", local);

  EXPECT_EQ(platform::IniFile::Read(settings).Value("fsclient", "TraceCalls"), "1");
  platform::trap::ResetForTests();
  platform::trap::fsPUSH("Module", "Procedure", "");
  platform::trap::fsPOP("Module", "Procedure", "");
  platform::trap::ResetForTests();
  const Bytes log = ReadBytes(local + "\\quorvane\\fsclient-trace.log");
  EXPECT_EQ(std::string(log.begin(), log.end()),
            " enter Module.Procedure\n leave Module.Procedure\n");
}

}  // namespace

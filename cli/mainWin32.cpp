// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag on Windows: the arguments arrive as UTF-16 and become UTF-8
// bytes, as every path is inside the program; the console shows UTF-8.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/TagCommand.h"
#include "platform/StandardStreams.h"
#include "platform/Win32Paths.h"

namespace {

// Puts the console's code pages back as they were when the program ends.
class Utf8Console {
 public:
  Utf8Console() : input_(::GetConsoleCP()), output_(::GetConsoleOutputCP()) {
    ::SetConsoleCP(CP_UTF8);
    ::SetConsoleOutputCP(CP_UTF8);
  }
  ~Utf8Console() {
    if (input_ != 0) ::SetConsoleCP(input_);
    if (output_ != 0) ::SetConsoleOutputCP(output_);
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT input_;
  UINT output_;
};

// Only a console can answer a question: NUL is a character device too, which
// _isatty takes for a terminal, and a question put to it would read its end
// as Cancel.
bool InputIsConsole() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (!platform::OpenStandardStreams()) return cli::kExitFailed;
  const Utf8Console console;
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(platform::win32::Narrow(argv[i]));
  std::vector<char*> pointers;
  for (auto& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return cli::RunTagCommand(argc, pointers.data(), std::cin, std::cout, std::cerr,
                            InputIsConsole());
}

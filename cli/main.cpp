// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag: tags WAVE files with an acid chunk from the command line.
#include <unistd.h>

#include <iostream>

#include "cli/TagCommand.h"
#include "platform/StandardStreams.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardStreams()) return cli::kExitFailed;
  return cli::RunTagCommand(argc, argv, std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) != 0,
                            ::isatty(STDERR_FILENO) != 0);
}

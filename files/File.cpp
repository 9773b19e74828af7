// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/File.h"

#include "platform/listing/Listing.h"

namespace files {

void File::Delete() const {
  platform::DeleteFile(path_);
}

}  // namespace files

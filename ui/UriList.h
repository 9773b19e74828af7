// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The local paths of a drop, as bytes. A file manager sends them as a
// text/uri-list of percent-encoded file URIs; decoding them ourselves keeps
// every byte of a name, also one that is not valid UTF-8 (QUrl would turn
// such bytes into U+FFFD).

#include <QByteArray>
#include <QList>
#include <functional>

class QMimeData;

namespace ui {

// Hands each path of a drop to the function it is called with, in order;
// it can be run more than once. A drop of 100,000 paths is decoded one path
// at a time instead of being held whole beside the list.
using EachPath = std::function<void(const std::function<void(const QByteArray&)>&)>;

// The local paths named by a text/uri-list, in its order: "file:" URIs with
// an empty host or "localhost" only; comment lines and other URIs are left out.
[[nodiscard]] QList<QByteArray> LocalPathsFromUriList(const QByteArray& uriList);
[[nodiscard]] EachPath EachLocalPathOf(QByteArray uriList);

// The local paths of a drop's data (none without a text/uri-list).
[[nodiscard]] EachPath DroppedLocalPaths(const QMimeData* data);

// The paths of a list, one by one.
[[nodiscard]] EachPath EachPathOf(QList<QByteArray> paths);

// A file URI for `path`, every byte outside the unreserved set
// percent-encoded: what a file manager puts into a text/uri-list.
[[nodiscard]] QByteArray FileUri(const QByteArray& path);

}  // namespace ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UriList.h"

#include <QMimeData>
#include <cstring>
#include <string_view>

namespace ui {

namespace {

// Converts between file URIs and path bytes. ForEachLocalPath is the one parser:
// LocalPathsFromUriList collects what it yields, while EachLocalPathOf returns a callable that
// owns the text and parses it again on each run. DroppedLocalPaths chooses between that and an
// empty sequence, and FileUri goes the other way.
constexpr const char* kUriListType = "text/uri-list";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// One pass over the list, one allocation per path: a drop may name 100,000.
void ForEachLocalPath(const QByteArray& uriList,
                      const std::function<void(const QByteArray&)>& take) {
  const char* p = uriList.constData();
  const char* const end = p + uriList.size();
  while (p < end) {
    const char* lineEnd =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // The last line may lack its newline.
    if (!lineEnd) lineEnd = end;
    const char* b = p;
    const char* e = lineEnd;
    p = lineEnd + 1;
    while (b < e && (*b == ' ' || *b == '\t')) ++b;
    while (e > b && (e[-1] == '\r' || e[-1] == ' ' || e[-1] == '\t')) --e;
    const std::string_view line(b, static_cast<size_t>(e - b));
    if (line.substr(0, 5) != "file:") continue;  // comments ("#") and other schemes
    std::string_view rest = line.substr(5);
    if (rest.substr(0, 2) == "//") {
      // file://HOST/path: only this machine's files can be opened.
      const size_t slash = rest.find('/', 2);
      if (slash == std::string_view::npos) continue;
      const std::string_view host = rest.substr(2, slash - 2);
      if (!host.empty() && host != "localhost") continue;
      rest = rest.substr(slash);
    }
    if (rest.empty() || rest.front() != '/') continue;
    // Cut before decoding, so a "%3F" or "%23" within a name survives as '?' or '#'.
    rest = rest.substr(0, rest.find_first_of("?#"));
    QByteArray path;
    path.reserve(static_cast<qsizetype>(rest.size()));
    for (size_t i = 0; i < rest.size(); ++i) {
      // A '%' without two hex digits after it is kept as it stands; "%20" gives 2 * 16 + 0 = 32, a
      // space.
      if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
          HexValue(rest[i + 2]) >= 0) {
        path.append(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
        i += 2;
      } else {
        path.append(rest[i]);
      }
    }
    // A decoded "%00" would end the path early wherever it is used as a C string.
    if (!path.contains('\0')) take(path);
  }
}

}  // namespace

QList<QByteArray> LocalPathsFromUriList(const QByteArray& uriList) {
  QList<QByteArray> paths;
  ForEachLocalPath(uriList, [&](const QByteArray& path) { paths.append(path); });
  return paths;
}

EachPath EachLocalPathOf(QByteArray uriList) {
  return [uriList = std::move(uriList)](const std::function<void(const QByteArray&)>& take) {
    ForEachLocalPath(uriList, take);
  };
}

EachPath DroppedLocalPaths(const QMimeData* data) {
  if (!data || !data->hasFormat(QString::fromLatin1(kUriListType))) return EachPathOf({});
  return EachLocalPathOf(data->data(QString::fromLatin1(kUriListType)));
}

EachPath EachPathOf(QList<QByteArray> paths) {
  return [paths = std::move(paths)](const std::function<void(const QByteArray&)>& take) {
    for (const QByteArray& path : paths) take(path);
  };
}

QByteArray FileUri(const QByteArray& path) {
  static const char kHex[] = "0123456789ABCDEF";
  // `path` must be absolute: its leading slash closes the empty host, while a relative path's
  // first part would read as a host.
  QByteArray uri("file://");
  for (char c : path) {
    if (IsUnreserved(c)) {
      uri.append(c);
    } else {
      // Unsigned, because a negative char would index outside kHex; byte E9 gives digits 14 and 9,
      // "%E9".
      const auto b = static_cast<unsigned char>(c);
      uri.append('%').append(kHex[b >> 4]).append(kHex[b & 15]);
    }
  }
  return uri;
}

}  // namespace ui

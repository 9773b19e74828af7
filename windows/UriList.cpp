/*
 * Converts between text/uri-list data and local file paths kept as raw bytes. A drop's data goes
 * from DroppedLocalPaths to LocalPathsFromUriList, which skips what is not a local file and
 * percent-decodes the rest; FileUri goes the other way and encodes a path.
 */
#include "windows/UriList.h"

#include <QMimeData>

namespace windows {

namespace {

constexpr const char* kUriListType = "text/uri-list";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

QByteArray PercentDecoded(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands. Decoding is a single pass, so
    // "%2541" gives "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out.append(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.append(text[i]);
    }
  }
  return out;
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

QList<QByteArray> LocalPathsFromUriList(const QByteArray& uriList) {
  QList<QByteArray> paths;
  for (QByteArray line : uriList.split('\n')) {
    line = line.trimmed();  // lines end in CR LF
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (!line.startsWith("file:")) continue;
    QByteArray rest = line.mid(5);
    if (rest.startsWith("//")) {
      // file://HOST/path: only this machine's files can be opened.
      const qsizetype slash = rest.indexOf('/', 2);
      if (slash < 0) continue;
      const QByteArray host = rest.mid(2, slash - 2);
      if (!host.isEmpty() && host != "localhost") continue;
      rest = rest.mid(slash);
    }
    if (!rest.startsWith('/')) continue;
    // The cut comes before decoding, so an encoded "%23" stays in the name as '#'.
    qsizetype end = rest.size();
    for (char stop : {'?', '#'}) {
      const qsizetype at = rest.indexOf(stop);
      if (at >= 0 && at < end) end = at;
    }
    rest.truncate(end);
    QByteArray path = PercentDecoded(rest);
    if (path.contains('\0')) continue;
    paths.append(std::move(path));
  }
  return paths;
}

QList<QByteArray> DroppedLocalPaths(const QMimeData* data) {
  if (!data || !data->hasFormat(QString::fromLatin1(kUriListType))) return {};
  return LocalPathsFromUriList(data->data(QString::fromLatin1(kUriListType)));
}

QByteArray FileUri(const QByteArray& path) {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray uri("file://");
  for (char c : path) {
    if (IsUnreserved(c)) {
      uri.append(c);
    } else {
      // Without the unsigned cast a byte above 127 could be negative and index outside kHex; 0xC3
      // becomes "%C3".
      const auto b = static_cast<unsigned char>(c);
      uri.append('%').append(kHex[b >> 4]).append(kHex[b & 15]);
    }
  }
  return uri;
}

}  // namespace windows

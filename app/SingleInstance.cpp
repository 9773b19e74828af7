// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

// Each path goes as four bytes of length (little-endian), then its bytes.
QByteArray Encode(const QList<QByteArray>& paths) {
  QByteArray data;
  for (const QByteArray& path : paths) {
    const auto size = static_cast<uint32_t>(path.size());
    // Lowest byte first: a path of 300 bytes is preceded by 44, 1, 0, 0. There is no count of
    // paths, so the end of the stream ends the list.
    for (int shift = 0; shift < 32; shift += 8) data.append(static_cast<char>(size >> shift));
    data.append(path);
  }
  return data;
}

QList<QByteArray> Decode(const QByteArray& data) {
  QList<QByteArray> paths;
  qsizetype at = 0;
  while (data.size() - at >= 4) {
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
      // Through uint8_t first: where char is signed, a byte above 127 would otherwise extend its
      // sign into the higher bits of the length.
      size |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
    }
    at += 4;
    if (size > static_cast<uint64_t>(data.size() - at)) break;  // cut short: the rest is lost
    paths.append(data.mid(at, size));
    at += size;
  }
  return paths;
}

// The receiving window may run in another folder, so a relative path must be resolved here:
// "a.wav" in /music becomes "/music/a.wav". If the current folder can't be read, the path goes out
// as it was given.
QByteArray Absolute(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return path;
  QByteArray absolute(cwd);
  std::free(cwd);
  if (!absolute.endsWith('/')) absolute += '/';
  return absolute + path;
}

// The folder exists (made now if need be), is a folder, is ours and no one
// else may enter it.
bool PrivateFolder(const std::string& folder) {
  // A folder that already exists is not a failure here, as the checks below judge whatever stands
  // at that name.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat rather than stat: a symbolic link is seen as a link and fails S_ISDIR, even when it
  // leads to a suitable folder.
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string InstanceSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && runtime[0] == '/' ? std::string(runtime) + "/quorvane"
                                                    : "/tmp/quorvane-" + std::to_string(::getuid());
  if (!PrivateFolder(folder)) return {};
  const std::string path = folder + "/window";
  // Equal length is refused too, since sun_path needs a byte for the closing zero.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

// True means the socket took every byte, not that the window has read them. With no paths nothing
// is sent and the connection alone counts; the window then gets an empty list.
bool HandOver(const std::string& socketPath, const QList<QByteArray>& paths) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return false;
  }
  QList<QByteArray> absolute;
  for (const QByteArray& path : paths) absolute.append(Absolute(path));
  const QByteArray data = Encode(absolute);
  qsizetype sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the offset. MSG_NOSIGNAL makes a closed peer an
    // error return instead of a SIGPIPE that would end the process.
    const ssize_t n =
        ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += n;
  }
  ::close(fd);
  return sent == data.size();
}

InstanceServer::InstanceServer(std::function<void(QList<QByteArray>)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(const std::string& socketPath) {
  const QString name = QString::fromLocal8Bit(socketPath.c_str());
  if (server_->listen(name)) return true;
  // A socket left by a window that ended without removing it.
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void InstanceServer::Accept() {
  // Takes every waiting connection, as several may have queued up by the time this runs.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                     &size) != 0 ||
        peer.uid != ::getuid()) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Shared by both handlers below and freed by `done`, which must therefore run once per socket.
    auto* data = new QByteArray;
    auto done = [this, socket, data] {
      *data += socket->readAll();
      const QList<QByteArray> paths = Decode(*data);
      delete data;
      socket->deleteLater();
      open_(paths);
    };
    // HandOver closes right after sending, so the socket may have disconnected already. Its signal
    // would then have gone by unheard, and the paths with it.
    if (socket->state() != QLocalSocket::ConnectedState) {
      done();  // it said all it had to say before it was looked at
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, socket,
            [socket, data] { *data += socket->readAll(); });
    // The disconnect marks the end of the message; until then a path may be incomplete, so nothing
    // is decoded earlier.
    connect(socket, &QLocalSocket::disconnected, this, done);
  }
}

}  // namespace app

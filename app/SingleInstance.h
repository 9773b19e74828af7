// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One window per user: a second start hands its paths to the window that
// runs already, through a local socket in the user's runtime folder that
// only the user can reach, and exits.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>
#include <string>

class QLocalServer;

namespace app {

// The socket's path: $XDG_RUNTIME_DIR/quorvane/window (else a folder of the
// user's own below /tmp), its folder made with mode 0700. Empty when that
// folder is not the user's own and private.
[[nodiscard]] std::string InstanceSocketPath();

// Hands `paths` (made absolute against this process's folder) to the window
// listening at `socketPath`; false when none listens there.
[[nodiscard]] bool HandOver(const std::string& socketPath, const QList<QByteArray>& paths);

// Listens for later starts; each one's paths reach `open` once it has sent
// them all. Connections from other users are dropped unread.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(std::function<void(QList<QByteArray>)> open, QObject* parent = nullptr);
  // Listens at `socketPath`, taking over a socket no window listens at any more.
  bool Listen(const std::string& socketPath);

 private:
  void Accept();

  std::function<void(QList<QByteArray>)> open_;
  QLocalServer* server_;
};

}  // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "platform/RunTimeError.h"
#include "platform/network/QtSupport.h"

namespace platform::net::qt {

namespace {
// The run-time error number of "Error in loading DLL": the system function is missing.
constexpr int32_t kErrCannotCall = 48;
// A head longer than this is not waited for to its end: the answer does not count.
constexpr qsizetype kMaxHead = 64 * 1024;
// What the request says it is when the caller names no agent.
constexpr char kDefaultAgent[] = "Mozilla/5.0";

QUrl ParseHttpUrl(const std::string& text) {
  // Strict: a URL that would need repairs is refused rather than altered.
  QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) return {};
  return url;
}

bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Printable ASCII and tabs only: nothing that could end the header line.
bool IsHeaderValue(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  });
}

// "HTTP/1.x NNN ..." as the first line of an answer.
bool IsStatusLine(const QByteArray& line) {
  if (line.size() < 12 || !line.startsWith("HTTP/1.") || line[8] != ' ') return false;
  return std::all_of(line.begin() + 9, line.begin() + 12,
                     [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray RequestBytes(const Exchange& exchange, const QUrl& url) {
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url.port() != -1) host += ':' + QByteArray::number(url.port());

  const std::string& agent = exchange.agent.empty() ? std::string(kDefaultAgent) : exchange.agent;
  QByteArray bytes = QByteArray::fromStdString(exchange.method) + ' ' + target + " HTTP/1.1\r\n";
  bytes += "Host: " + host + "\r\n";
  bytes += "User-Agent: " + QByteArray::fromStdString(agent) + "\r\n";
  bytes += "Connection: close\r\n";
  if (!exchange.body.empty()) {
    bytes += "Content-Type: application/x-www-form-urlencoded\r\n";
    bytes +=
        "Content-Length: " + QByteArray::number(static_cast<qulonglong>(exchange.body.size())) +
        "\r\n";
  }
  bytes += "\r\n";
  bytes += QByteArray::fromStdString(exchange.body);
  return bytes;
}
}  // namespace

void RequireApplication(const char* operation) {
  if (QCoreApplication::instance() == nullptr) {
    throw RunTimeError(kErrCannotCall, "platform::net",
                       std::string(operation) + " needs a running QCoreApplication");
  }
}

bool IsHttpUrl(const std::string& url) {
  return !ParseHttpUrl(url).isEmpty();
}

bool IsHttpMethod(const std::string& method) {
  return !method.empty() && std::all_of(method.begin(), method.end(), IsTokenChar);
}

bool Run(const Exchange& exchange, std::chrono::milliseconds timeout) {
  RequireApplication("An HTTP request");
  QUrl url = ParseHttpUrl(exchange.url);
  if (url.isEmpty()) {
    throw RunTimeError(kErrInvalidArgument, "platform::net", "Not an http URL: " + exchange.url);
  }
  if (!IsHttpMethod(exchange.method) || !IsHeaderValue(exchange.agent)) {
    throw RunTimeError(kErrInvalidArgument, "platform::net",
                       "Cannot send " + exchange.method + " as " + exchange.agent);
  }
  const QByteArray request = RequestBytes(exchange, url);

  // The loop first: it gives a thread without one its event dispatcher.
  QEventLoop loop;
  // One deadline for the whole exchange: look-up, connection, request and the
  // answer's head. A plain socket is dropped at once when it passes; nothing
  // outlives the call waiting for a server that keeps talking.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

  QTcpSocket socket;
  bool over = false;
  bool answered = false;
  QByteArray head;
  auto stop = [&](bool ok) {
    answered = ok;
    over = true;
    loop.quit();
  };
  QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
    if (over) return;
    // The head of the answer proves the request arrived; the body is not wanted.
    head += socket.read(kMaxHead + 1 - head.size());
    const qsizetype line_end = head.indexOf("\r\n");
    if (line_end >= 0 && !IsStatusLine(head.left(line_end))) {
      stop(false);
    } else if (head.indexOf("\r\n\r\n") >= 0) {
      stop(true);
    } else if (head.size() > kMaxHead) {
      stop(false);
    }
  });
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
    if (!over) stop(false);
  });

  deadline.start(timeout);
  socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
  while (!over && deadline.isActive()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  socket.abort();
  return answered;
}

}  // namespace platform::net::qt

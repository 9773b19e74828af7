#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "platform/RunTimeError.h"
#include "platform/network/QtSupport.h"

namespace platform::net::qt {

namespace {
// The run-time error number of "Error in loading DLL": the system function is missing.
constexpr int32_t kErrCannotCall = 48;

QUrl ParseHttpUrl(const std::string& text) {
  // Strict: a URL that would need repairs is refused rather than altered.
  QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) return {};
  return url;
}

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const {
    reply->abort();
    delete reply;
  }
};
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

bool Run(const Exchange& exchange, std::chrono::milliseconds timeout) {
  RequireApplication("An HTTP request");
  QUrl url = ParseHttpUrl(exchange.url);
  if (url.isEmpty()) {
    throw RunTimeError(kErrInvalidArgument, "platform::net", "Not an http URL: " + exchange.url);
  }

  // The loop first: it gives a thread without one its event dispatcher.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);

  QNetworkAccessManager manager;
  manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setTransferTimeout(static_cast<int>(timeout.count()));
  if (!exchange.agent.empty()) {
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(exchange.agent));
  }

  const QByteArray method = QByteArray::fromStdString(exchange.method);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
      method == "GET" && exchange.body.empty()
          ? manager.get(request)
          : manager.sendCustomRequest(request, method, QByteArray::fromStdString(exchange.body)));

  // The head of the answer proves the request arrived; the body is not wanted.
  auto answered = [&] {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  };
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(timeout);
  while (!reply->isFinished() && !answered() && timer.isActive()) {
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return answered();
}

}  // namespace platform::net::qt

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunTimeError.h"
#include "platform/network/Connection.h"
#include "platform/network/QtSupport.h"
#include "platform/network/RequestComponents.h"

namespace platform::net {

namespace {
// Keeps the method and URL from Open until Send passes them to Run, which blocks for one exchange.
// Both stay stored, so another Send repeats the request with its own body.
class QtHttpRequest final : public HttpRequest {
 public:
  void Open(const std::string& method, const std::string& url) override {
    // Checked before either field changes: a refused Open leaves the earlier request in place.
    if (!qt::IsHttpMethod(method) || !qt::IsHttpUrl(url)) {
      throw RunTimeError(kErrInvalidArgument, "open", "Cannot open " + method + " " + url);
    }
    method_ = method;
    url_ = url;
  }

  void Send(const std::string& body) override {
    // IsHttpUrl requires a host, so an empty URL means no Open has succeeded.
    if (url_.empty()) throw RunTimeError(kErrInvalidArgument, "send", "The request is not open");
    (void)qt::Run(qt::Exchange{method_, url_, body, ""}, RequestTimeout());
  }

 private:
  std::string method_;
  std::string url_;
};
}  // namespace

std::unique_ptr<HttpRequest> MakeQtHttpRequest() {
  return std::make_unique<QtHttpRequest>();
}

}  // namespace platform::net

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTTP request components created by name and driven through "open" and
// "send", the way the program's usage ping expects them.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::net {

// Run-time error number when no component of a name can be created.
inline constexpr int32_t kErrCannotCreateObject = 429;

class HttpRequest {
 public:
  virtual ~HttpRequest() = default;
  // Prepares a request with `method` ("GET") to `url`.
  virtual void Open(const std::string& method, const std::string& url) = 0;
  // Sends the opened request with `body`. Returns once the request has left
  // (or the request time-out passed); the reply is never read.
  virtual void Send(const std::string& body) = 0;
};

class RequestComponents {
 public:
  virtual ~RequestComponents() = default;
  // A new component, or a RunTimeError (kErrCannotCreateObject) when no
  // component of that name exists.
  [[nodiscard]] virtual std::unique_ptr<HttpRequest> CreateObject(const std::string& name) = 0;
};

// A table of factories by name.
class ComponentRegistry final : public RequestComponents {
 public:
  using Factory = std::function<std::unique_ptr<HttpRequest>()>;
  void Register(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }
  [[nodiscard]] std::unique_ptr<HttpRequest> CreateObject(const std::string& name) override;

 private:
  std::map<std::string, Factory> factories_;
};

// The names of the components, in the order they are tried.
inline constexpr const char* kComponentNames[] = {"Microsoft.XMLHTTP", "MSXML2.XMLHTTP.3.0",
                                                  "MSXML2.XMLHTTP.4.0"};

// A GET through Qt Network (needs a QCoreApplication, see Connection.h).
[[nodiscard]] std::unique_ptr<HttpRequest> MakeQtHttpRequest();

// The installed components. Before anything is installed only
// "Microsoft.XMLHTTP" exists, backed by Qt Network.
[[nodiscard]] RequestComponents& Components();
std::unique_ptr<RequestComponents> InstallComponents(std::unique_ptr<RequestComponents> impl);

}  // namespace platform::net

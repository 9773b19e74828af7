// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt-backed network seam against a real server on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "LocalHttpServer.h"
#include "platform/RunTimeError.h"
#include "platform/network/Connection.h"
#include "platform/network/RequestComponents.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LocalHttpServer;
namespace net = platform::net;

// Checks the real network seam against servers on this machine: the test site check, the component
// factory, the request object, the connection state and the remote access key. The fixture sets a
// short request time-out, shared by the test site and the requests, and resets it afterwards.
// Tests then call the seam directly and compare its result, the time it took and what the server
// recorded. Network failures must come back as a plain result within the time-out, while unusable
// arguments to a request must throw.
constexpr auto kTimeout = 400ms;
// Generous room for a loaded CI machine; a wait that never ended fails anyway.
constexpr auto kSlack = 3s;

class NetworkSeam : public ::testing::Test {
 protected:
  void SetUp() override { net::SetRequestTimeout(kTimeout); }
  void TearDown() override { net::SetRequestTimeout(0ms); }
};

TEST_F(NetworkSeam, TestSiteAnswersOnlyWhenAServerAnswersWithinTheTimeOut) {
  LocalHttpServer live;
  LocalHttpServer silent(LocalHttpServer::Mode::Silent);
  struct Case {
    std::string what;
    std::string url;
    bool answers;
  };
  // The closed port refuses at once and the silent server costs the whole time-out. The last two
  // URLs must give false, not an error.
  const Case cases[] = {
      {"live server", live.Url("/"), true},
      {"closed port", "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/",
       false},
      {"server that never answers", silent.Url("/"), false},
      {"not an http URL", "ftp://127.0.0.1/", false},
      {"empty URL", "", false},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::TheTestSite().Answers("Quorvane", c.url), c.answers) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + kSlack) << c.what;
  }
  // Exactly one request, from the first row. The check also guards the indexing below.
  ASSERT_EQ(live.Requests().size(), 1u);
  const std::string head = live.Requests()[0];
  EXPECT_EQ(live.RequestLines()[0], "GET / HTTP/1.1");
  EXPECT_NE(head.find("\r\nUser-Agent: Quorvane"), std::string::npos) << head;
  // Closed by a line break on both sides, so host and port must match exactly, whereas the agent
  // above is matched only as a prefix.
  EXPECT_NE(head.find("\r\nHost: " + live.HostAndPort() + "\r\n"), std::string::npos) << head;
}

TEST_F(NetworkSeam, AnyCompleteHttpAnswerHeadCountsAndNothingElseDoes) {
  struct Case {
    std::string what;
    LocalHttpServer::Mode mode;
    std::string answer;
    bool answers;
  };
  using Mode = LocalHttpServer::Mode;
  // What counts is a complete HTTP head, closed by an empty line, not the status: 404 passes,
  // while a 200 that breaks off inside a header does not. The SSH banner has the empty line but no
  // HTTP status line.
  const Case cases[] = {
      {"head without body", Mode::Answer, "HTTP/1.1 204 No Content\r\n\r\n", true},
      {"error status", Mode::Answer, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", true},
      {"redirect, not followed", Mode::Answer,
       "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/\r\n\r\n", true},
      {"not HTTP", Mode::Answer, "SSH-2.0-OpenSSH_9.2\r\n\r\n", false},
      {"status line cut short", Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Le", false},
      {"closed without a word", Mode::Answer, "", false},
      {"head that never ends", Mode::EndlessHead, "", false},
      {"head that trickles", Mode::Trickle, "", false},
  };
  for (const auto& c : cases) {
    // `answer` is used only in Answer mode, so the empty string there means closing without a
    // reply, while in the other modes it is ignored.
    auto server = c.mode == Mode::Answer ? std::make_unique<LocalHttpServer>(c.answer)
                                         : std::make_unique<LocalHttpServer>(c.mode);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::TheTestSite().Answers("Quorvane", server->Url("/")), c.answers) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + kSlack) << c.what;
  }
}

TEST_F(NetworkSeam, OnlyTheFirstComponentNameExists) {
  EXPECT_NE(net::Components().CreateObject("Microsoft.XMLHTTP"), nullptr);
  for (const char* name : {"MSXML2.XMLHTTP.3.0", "MSXML2.XMLHTTP.4.0", "WinHttp.WinHttpRequest"}) {
    try {
      (void)net::Components().CreateObject(name);
      // Reached only when no error was thrown; without it, a name that could be created would pass
      // unnoticed.
      ADD_FAILURE() << name << " was created";
    } catch (const platform::RunTimeError& e) {
      EXPECT_EQ(e.Number(), net::kErrCannotCreateObject) << name;
    }
  }
}

TEST_F(NetworkSeam, QtRequestSendsExactlyTheOpenedRequestLine) {
  LocalHttpServer server;
  auto request = net::MakeQtHttpRequest();
  // The URL is already encoded. %20 must neither be decoded to a space nor encoded again to %2520.
  request->Open("GET", server.Url("/apptrack/?app=My%20Tagger&version=2.3.7"));
  request->Send("");
  ASSERT_TRUE(server.WaitForRequests(1, kSlack));
  EXPECT_EQ(server.RequestLines(),
            std::vector<std::string>{"GET /apptrack/?app=My%20Tagger&version=2.3.7 HTTP/1.1"});
}

TEST_F(NetworkSeam, QtRequestRefusesWhatItCannotSendAndNeverThrowsForTheNetwork) {
  // An empty URL, a wrong scheme, a bare space, an empty host, and a line break that would add a
  // header of its own.
  for (const std::string url :
       {"", "ftp://127.0.0.1/", "http://127.0.0.1/a b", "http:///x", "http://127.0.0.1/\r\nX: y"}) {
    auto request = net::MakeQtHttpRequest();
    EXPECT_THROW(request->Open("GET", url), platform::RunTimeError) << url;
    // A failed Open must leave the request unusable, so Send throws as well.
    EXPECT_THROW(request->Send(""), platform::RunTimeError) << "send after failed open " << url;
  }
  // A method has to be a single plain ASCII word; spaces, line breaks, a slash and the two bytes
  // of an accented letter are refused.
  for (const std::string method : {"", "G T", "GET\r\nX: y", "GET /", "G\xC3\x89T"}) {
    auto request = net::MakeQtHttpRequest();
    EXPECT_THROW(request->Open(method, "http://127.0.0.1/"), platform::RunTimeError) << method;
  }
  LocalHttpServer silent(LocalHttpServer::Mode::Silent);
  for (const std::string& url :
       {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/", silent.Url()}) {
    auto request = net::MakeQtHttpRequest();
    request->Open("GET", url);
    const auto start = std::chrono::steady_clock::now();
    // Once Open has accepted the URL, a refused connection or a time-out is not reported as an
    // error; the caller learns nothing of it from Send.
    EXPECT_NO_THROW(request->Send("")) << url;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + kSlack) << url;
  }
}

TEST_F(NetworkSeam, ConnectionStateIsToldOrReportedAsUnknownWithoutThrowing) {
  // Starts as a value the check below rejects, so a state that claims to be told but leaves the
  // flags unset fails. Whether it is told depends on the machine, so both outcomes are accepted.
  uint32_t flags = 0xFFFF;
  bool told = false;
  EXPECT_NO_THROW(told = net::TheConnectionState().GetConnectedState(flags));
  if (told) {
    EXPECT_TRUE(flags == net::kConnectionOffline || flags == net::kConnectionLan) << flags;
  }
}

TEST_F(NetworkSeam, TheRemoteAccessKeyIsMissingOnLinux) {
  // Missing means an empty value and not an error, so the usage ping goes on to the connection
  // state.
  EXPECT_FALSE(net::TheRemoteAccessKey().ReadRemoteConnection().has_value());
}

}  // namespace

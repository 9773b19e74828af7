// SPDX-License-Identifier: GPL-3.0-or-later
// The usage ping: checks in order with their pass rules, the component rule,
// the settings, and the request that reaches a real server.

#include "services/modAppTrack.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "LocalHttpServer.h"
#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"
#include "platform/UiHost.h"
#include "platform/network/Connection.h"
#include "platform/network/RequestComponents.h"
#include "support/SettingsSandbox.h"
#include "support/TempDir.h"

// Tests the usage ping in this process against fakes and local servers, and in a child process
// through the probe. The fixture lends one World to the fakes: a test sets their answers there,
// writes apptrack.ini into a temporary application folder, calls the service, then compares the
// call log or the server's request lines with what it expects. A seam a test does not replace
// keeps its real implementation, so installing the key fake alone still sends a real request. The
// fakes refer to World and must be uninstalled before the fixture dies. The probe tests copy the
// executable under a chosen name, since that name travels in the request.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using testing_support::LocalHttpServer;
using Calls = std::vector<std::string>;
namespace net = platform::net;

// Kept short because several tests wait it out in full against a silent server.
constexpr auto kTimeout = 400ms;
// Added to the time-out for upper bounds, so a call may take up to 400 ms + 3 s = 3.4 s before a
// test fails. It also limits the wait for a request to show up at a server.
constexpr auto kSlack = 3s;

// What the replaced checks answer, and everything the ping did.
struct World {
  // An empty value stands for a missing key. 0 passes the first check at once; the tables expect
  // 1, -1 and a missing key to fall through to the connection state.
  std::optional<int32_t> key;
  bool key_throws = false;
  // The return value of the state check, separate from `flags`: flags of 0 pass when told, but the
  // same 0 falls through to the test site when this is false.
  bool state_told = false;
  uint32_t flags = 0;
  bool state_throws = false;
  bool site_answers = false;
  // The tables fill this by position: {} works throughout, {false} cannot be created, {true, true,
  // false} fails in Open and {true, false, true} fails in Send.
  struct Component {
    bool exists = true;
    bool open_throws = false;
    bool send_throws = false;
  };
  // Looked up by exact name; a name that is not in the map behaves like one whose `exists` is
  // false.
  std::map<std::string, Component> components;
  // One log shared by the fakes, so its order shows how checks and request steps interleave. It
  // grows until a test clears it.
  Calls calls;
};

class FakeKey final : public net::RemoteAccessKey {
 public:
  explicit FakeKey(World& w) : w_(w) {}
  std::optional<int32_t> ReadRemoteConnection() override {
    // Logged before the throw, so a check that fails with an error still leaves its entry.
    w_.calls.push_back("key");
    if (w_.key_throws) throw platform::RunTimeError(453, "RegOpenKeyA", "cannot call");
    return w_.key;
  }

 private:
  World& w_;
};

class FakeState final : public net::ConnectionState {
 public:
  explicit FakeState(World& w) : w_(w) {}
  bool GetConnectedState(uint32_t& flags) override {
    w_.calls.push_back("state");
    if (w_.state_throws) throw platform::RunTimeError(453, "state", "cannot call");
    // Written even when the method then returns false, so the service has to heed the return value
    // and not the flags alone.
    flags = w_.flags;
    return w_.state_told;
  }

 private:
  World& w_;
};

class FakeSite final : public net::TestSite {
 public:
  explicit FakeSite(World& w) : w_(w) {}
  bool Answers(const std::string& agent, const std::string& url) override {
    // Agent and URL go into the entry, so comparing logs also checks what the service passed on.
    w_.calls.push_back("site " + agent + " " + url);
    return w_.site_answers;
  }

 private:
  World& w_;
};

class FakeRequest final : public net::HttpRequest {
 public:
  // Takes its own copy of the settings, so a request does not depend on the map entry it was made
  // from.
  FakeRequest(World& w, World::Component c) : w_(w), c_(c) {}
  void Open(const std::string& method, const std::string& url) override {
    w_.calls.push_back("open " + method + " " + url);
    if (c_.open_throws) throw platform::RunTimeError(5, "open", "refused");
  }
  void Send(const std::string& body) override {
    // The quotes make an empty body visible: the ping is expected to log send ''.
    w_.calls.push_back("send '" + body + "'");
    if (c_.send_throws) throw platform::RunTimeError(5, "send", "refused");
  }

 private:
  World& w_;
  World::Component c_;
};

class FakeComponents final : public net::RequestComponents {
 public:
  explicit FakeComponents(World& w) : w_(w) {}
  std::unique_ptr<net::HttpRequest> CreateObject(const std::string& name) override {
    // Logged before the lookup, so names that cannot be created appear too. That is how the tests
    // see the order of the fallbacks.
    w_.calls.push_back("create " + name);
    auto it = w_.components.find(name);
    if (it == w_.components.end() || !it->second.exists) {
      throw platform::RunTimeError(net::kErrCannotCreateObject, name, "no such component");
    }
    return std::make_unique<FakeRequest>(w_, it->second);
  }

 private:
  World& w_;
};

// Sets up the surroundings of each test: an application folder of its own, a short time-out and
// three working components. It installs no fakes by itself; a test picks them with ReplaceChecks
// and ReplaceComponents or one at a time.
class UsagePing : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::app::OverrideApplicationFolder(dir.Path());
    net::SetRequestTimeout(kTimeout);
    world.components = {
        {"Microsoft.XMLHTTP", {}}, {"MSXML2.XMLHTTP.3.0", {}}, {"MSXML2.XMLHTTP.4.0", {}}};
  }
  void TearDown() override {
    // The fakes hold references to `world`, a member of this fixture, so they are taken out here
    // while it still exists.
    net::InstallRemoteAccessKey(nullptr);
    net::InstallConnectionState(nullptr);
    net::InstallTestSite(nullptr);
    net::InstallComponents(nullptr);
    net::SetRequestTimeout(0ms);
    platform::app::OverrideApplicationFolder("");
  }

  void ReplaceChecks() {
    net::InstallRemoteAccessKey(std::make_unique<FakeKey>(world));
    net::InstallConnectionState(std::make_unique<FakeState>(world));
    net::InstallTestSite(std::make_unique<FakeSite>(world));
  }
  void ReplaceComponents() { net::InstallComponents(std::make_unique<FakeComponents>(world)); }

  void WriteIni(const std::string& text) const {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the service reads it. Opening it truncates, so a later call replaces the earlier
    // settings.
    std::ofstream(dir / "apptrack.ini", std::ios::binary) << text;
  }
  void WriteIni(const std::string& host, const std::string& test_url) const {
    WriteIni("[apptrack]\nHost=" + host + "\nTestUrl=" + test_url + "\n");
  }

  // Builds the entry FakeRequest::Open logs for a ping. The executable name goes in unescaped, so
  // this matches only while the test program's name needs no percent-encoding; a name with a space
  // is covered by the probe.
  static std::string Ping(const std::string& host) {
    return "open GET http://" + host + "/apptrack/?app=" + platform::app::ExecutableName() +
           "&version=2.3.7";
  }

  testing_support::SettingsSandbox places;  // no settings of the user's own
  testing_support::TempDir dir;
  World world;
};

TEST_F(UsagePing, ChecksRunInOrderAndTheFirstThatPassesEndsTheTest) {
  ReplaceChecks();
  ReplaceComponents();
  WriteIni("track.example", "http://www.example.com/");
  const std::string site = "site Quorvane http://www.example.com/";
  struct Case {
    std::string what;
    std::optional<int32_t> key;
    bool state_told;
    uint32_t flags;
    bool site_answers;
    Calls checks;
    bool connected;
  };
  // Each row gives the answers, then the checks expected to run. 0xFFFF'FFDF has every bit set but
  // 0x20 and still passes, while kConnectionOffline | 0x02 goes on to the site. The first row sets
  // site_answers although the site must not be asked.
  const Case cases[] = {
      {"value 0 passes, skips 2 and 3", 0, true, 0, true, {"key"}, true},
      {"value 1 falls to the state", 1, true, net::kConnectionLan, false, {"key", "state"}, true},
      {"missing key falls to the state", std::nullopt, true, 0, false, {"key", "state"}, true},
      {"other flag bits do not matter", -1, true, 0xFFFF'FFDF, false, {"key", "state"}, true},
      {"offline mode falls to the site",
       std::nullopt,
       true,
       net::kConnectionOffline | 0x02,
       true,
       {"key", "state", site},
       true},
      {"state untold falls to the site", 1, false, 0, true, {"key", "state", site}, true},
      {"all failing sends nothing", std::nullopt, false, 0, false, {"key", "state", site}, false},
      {"value 1, offline, no site",
       1,
       true,
       net::kConnectionOffline,
       false,
       {"key", "state", site},
       false},
  };
  for (const auto& c : cases) {
    world.key = c.key;
    world.state_told = c.state_told;
    world.flags = c.flags;
    world.site_answers = c.site_answers;

    world.calls.clear();
    // The test is run on its own first. SendUsagePing below repeats it, so the log is cleared
    // between the two.
    EXPECT_EQ(services::IsConnected(), c.connected) << c.what;
    EXPECT_EQ(world.calls, c.checks) << c.what;

    world.calls.clear();
    services::SendUsagePing();
    Calls expected = c.checks;
    if (c.connected) {
      // A passing row adds exactly three steps to its checks: value 0 gives key, create, open,
      // send. A failing row ends with the checks alone.
      expected.insert(expected.end(),
                      {"create Microsoft.XMLHTTP", Ping("track.example"), "send ''"});
    }
    EXPECT_EQ(world.calls, expected) << c.what;
  }
}

TEST_F(UsagePing, ErrorsOfTheChecksReachTheCallerAndNothingIsSent) {
  ReplaceChecks();
  ReplaceComponents();
  WriteIni("track.example", "http://www.example.com/");
  struct Case {
    bool key_throws;
    bool state_throws;
    Calls calls;
  };
  // In the second row the key does not throw but is still missing, as `world.key` was never set,
  // so the service moves on to the state, which throws. Neither row may reach the site or a
  // component.
  const Case cases[] = {{true, false, {"key"}}, {false, true, {"key", "state"}}};
  for (const auto& c : cases) {
    world.key_throws = c.key_throws;
    world.state_throws = c.state_throws;
    world.calls.clear();
    EXPECT_THROW(services::SendUsagePing(), platform::RunTimeError);
    EXPECT_EQ(world.calls, c.calls);
  }
}

TEST_F(UsagePing, TheFirstCreatableComponentIsTheOnlyOneTried) {
  ReplaceChecks();
  ReplaceComponents();
  // Passes at the first check, so each log starts with a single "key" and the rest belongs to the
  // components. The empty TestUrl is never needed.
  world.key = 0;
  WriteIni("track.example", "");
  const std::string ping = Ping("track.example");
  using C = World::Component;
  struct Case {
    std::string what;
    C xmlhttp, v3, v4;
    Calls after_check;
  };
  // Only a failed creation moves on to the next name. Once an object exists it is final, even if
  // its Open and Send both throw: with the first missing and the second failing twice, 4.0 is
  // still not created.
  const Case cases[] = {
      {"first works", {}, {}, {}, {"create Microsoft.XMLHTTP", ping, "send ''"}},
      {"first's open fails: send still runs, no other component",
       {true, true, false},
       {},
       {},
       {"create Microsoft.XMLHTTP", ping, "send ''"}},
      {"first's send fails",
       {true, false, true},
       {},
       {},
       {"create Microsoft.XMLHTTP", ping, "send ''"}},
      {"first missing, second fails open and send",
       {false},
       {true, true, true},
       {},
       {"create Microsoft.XMLHTTP", "create MSXML2.XMLHTTP.3.0", ping, "send ''"}},
      {"only the last exists",
       {false},
       {false},
       {},
       {"create Microsoft.XMLHTTP", "create MSXML2.XMLHTTP.3.0", "create MSXML2.XMLHTTP.4.0", ping,
        "send ''"}},
      {"no component: nothing sent, no error",
       {false},
       {false},
       {false},
       {"create Microsoft.XMLHTTP", "create MSXML2.XMLHTTP.3.0", "create MSXML2.XMLHTTP.4.0"}},
  };
  for (const auto& c : cases) {
    world.components = {{"Microsoft.XMLHTTP", c.xmlhttp},
                        {"MSXML2.XMLHTTP.3.0", c.v3},
                        {"MSXML2.XMLHTTP.4.0", c.v4}};
    world.calls.clear();
    // Errors of a component stay inside the service, unlike those of the checks, which reach the
    // caller.
    EXPECT_NO_THROW(services::SendUsagePing()) << c.what;
    Calls expected{"key"};
    expected.insert(expected.end(), c.after_check.begin(), c.after_check.end());
    EXPECT_EQ(world.calls, expected) << c.what;
  }
}

TEST_F(UsagePing, WithoutAHostNothingIsCheckedAndNothingTravels) {
  LocalHttpServer server;
  // The real test site and the real component stay in place: any traffic
  // would reach the server.
  net::InstallRemoteAccessKey(std::make_unique<FakeKey>(world));
  net::InstallConnectionState(std::make_unique<FakeState>(world));
  // Would pass the first check if it were asked, so an empty log shows that the missing host stops
  // the ping before the checks begin.
  world.key = 0;
  // In turn: an empty file, no Host, a Host commented out, a Host with a path and query behind the
  // port, and a Host in the wrong section. The addresses name the live server, so a wrongly
  // accepted one would show up as a connection.
  const std::string inis[] = {
      "",
      "[apptrack]\nTestUrl=" + server.Url() + "\n",
      "[apptrack]\n;Host=" + server.HostAndPort() + "\nTestUrl=" + server.Url() + "\n",
      "[apptrack]\nHost=" + server.HostAndPort() + "/x?\nTestUrl=" + server.Url() + "\n",
      "[other]\nHost=" + server.HostAndPort() + "\n",
  };
  for (const auto& ini : inis) {
    WriteIni(ini);
    world.calls.clear();
    EXPECT_NO_THROW(services::SendUsagePing()) << ini;
    EXPECT_TRUE(world.calls.empty()) << ini;
  }
  // A missing file must act like one without a host. The connection count below covers this call
  // and all the rows above.
  std::filesystem::remove(dir / "apptrack.ini");
  services::SendUsagePing();
  EXPECT_TRUE(world.calls.empty());
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(UsagePing, TheRequestLineReachesTheServer) {
  LocalHttpServer server;
  net::InstallRemoteAccessKey(std::make_unique<FakeKey>(world));
  // The key check ends the test at once, so the real state and test site are not needed; the real
  // component sends the request.
  world.key = 0;
  WriteIni(server.HostAndPort(), "");
  services::SendUsagePing();
  ASSERT_TRUE(server.WaitForRequests(1, kSlack));
  EXPECT_EQ(server.RequestLines(),
            std::vector<std::string>{"GET /apptrack/?app=" + platform::app::ExecutableName() +
                                     "&version=2.3.7 HTTP/1.1"});
}

TEST_F(UsagePing, TestSiteCheckPassesOnlyAgainstALiveServer) {
  LocalHttpServer live;
  LocalHttpServer silent(LocalHttpServer::Mode::Silent);
  const std::string closed =
      "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/";
  struct Case {
    std::string test_url;
    bool passes;
  };
  // The live server answers, the closed port refuses, the silent one uses up the time-out, and an
  // empty URL fails without a server to ask.
  const Case cases[] = {{live.Url(), true}, {closed, false}, {silent.Url(), false}, {"", false}};
  for (const auto& c : cases) {
    WriteIni("track.example", c.test_url);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(services::CheckTestSite(), c.passes) << c.test_url;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + kSlack) << c.test_url;
  }
  ASSERT_EQ(live.Requests().size(), 1u);
  // The leading line break ties the match to the start of a header line; the end is left open, so
  // text may follow the agent name.
  EXPECT_NE(live.Requests()[0].find("\r\nUser-Agent: Quorvane"), std::string::npos);
}

TEST_F(UsagePing, ReturnsWithinTheBoundedTimeWhenTheNetworkIsDownAndShowsNothing) {
  LocalHttpServer tracker;
  LocalHttpServer swallowing(LocalHttpServer::Mode::Silent);
  net::InstallRemoteAccessKey(std::make_unique<FakeKey>(world));
  net::InstallConnectionState(std::make_unique<FakeState>(world));
  // A missing key and an offline state lead the service to the test site, which swallows the
  // request. That check fails at the time-out, so no ping may go to the tracker.
  world.key = std::nullopt;
  world.state_told = true;
  world.flags = net::kConnectionOffline;
  WriteIni(tracker.HostAndPort(), swallowing.Url());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(services::SendUsagePing());
  EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + kSlack);
  // Shows that the test site was really asked, so the quick return is not due to a skipped check.
  EXPECT_TRUE(swallowing.WaitForRequests(1, kSlack));
  EXPECT_EQ(tracker.Connections(), 0);
}

TEST_F(UsagePing, AServerThatNeverEndsItsAnswerCannotHoldThePingPastItsTimeOut) {
  // The whole exchange is bounded, not only the wait for the answer's head:
  // tearing down a request whose answer keeps coming must not add to it.
  constexpr auto kShortTimeout = 300ms;
  // Replaces the fixture's 400 ms for this test; TearDown resets it.
  net::SetRequestTimeout(kShortTimeout);
  struct Case {
    std::string what;
    LocalHttpServer::Mode mode;
    bool at_test_site;  // otherwise at the tracker, after the key check passed
  };
  const Case cases[] = {
      {"endless head from the test site", LocalHttpServer::Mode::EndlessHead, true},
      {"trickling head from the test site", LocalHttpServer::Mode::Trickle, true},
      {"silent test site", LocalHttpServer::Mode::Silent, true},
      {"endless head from the tracker", LocalHttpServer::Mode::EndlessHead, false},
      {"trickling head from the tracker", LocalHttpServer::Mode::Trickle, false},
      {"silent tracker", LocalHttpServer::Mode::Silent, false},
  };
  for (const auto& c : cases) {
    LocalHttpServer bad(c.mode);
    LocalHttpServer live;
    net::InstallRemoteAccessKey(std::make_unique<FakeKey>(world));
    net::InstallConnectionState(std::make_unique<FakeState>(world));
    // Chooses which request meets the bad server. A missing key with the offline flag leads to the
    // test site; 0 passes at once, so the ping itself goes out.
    world.key = c.at_test_site ? std::nullopt : std::optional<int32_t>(0);
    world.state_told = true;
    world.flags = net::kConnectionOffline;
    // The two servers swap roles with the row. The live one must stay untouched either way: as
    // tracker because the site check failed, as test site because the key check had already
    // passed.
    WriteIni(c.at_test_site ? live.HostAndPort() : bad.HostAndPort(),
             c.at_test_site ? bad.Url() : live.Url());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(services::SendUsagePing()) << c.what;
    const auto took = std::chrono::steady_clock::now() - start;
    // One request at most per case; an unbounded teardown took over 5 s.
    EXPECT_LT(took, 3s) << c.what << ": "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";
    EXPECT_TRUE(bad.WaitForRequests(1, kSlack)) << c.what;
    EXPECT_EQ(live.Connections(), 0) << c.what;
  }
}

// Runs a copy of the ping probe named `name` from a folder of its own.
int RunProbeAs(const testing_support::TempDir& dir, const std::string& name, const std::string& ini,
               const std::vector<std::string>& args) {
  const std::string exe = dir / name;
  // Copying onto an existing file is an error that throws, so each call needs a folder that does
  // not yet hold this name.
  std::filesystem::copy_file(QUORVANE_PING_PROBE, exe);
  std::ofstream(dir / "apptrack.ini", std::ios::binary) << ini;
  std::vector<std::string> argv_text{exe};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `argv_text`, which must not change or grow from here
  // until the spawn.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The child inherits this process's environment. -1 marks a failed start and cannot be mistaken
  // for an exit code, which is 0 to 255.
  if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The exit code is valid only after a normal exit. A probe ended by a signal gives 128, which
  // differs from its own codes 0 and 3.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(UsagePingProbe, SendsTheNameItsExecutableFileCarries) {
  struct Case {
    std::string file_name;
    std::string app;
  };
  // The space must arrive as %20, because a bare one would split the request line.
  const Case cases[] = {{"Quorvane", "Quorvane"}, {"My Tagger", "My%20Tagger"}};
  const testing_support::SettingsSandbox places;
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    LocalHttpServer server;
    const std::string ini =
        "[apptrack]\nHost=" + server.HostAndPort() + "\nTestUrl=" + server.Url() + "\n";
    // The argument is the probe's request time-out in milliseconds.
    EXPECT_EQ(RunProbeAs(dir, c.file_name, ini, {"1000"}), 0) << c.file_name;
    // The connection-state check may pass on its own; then the test site is
    // never asked and only the ping arrives.
    const std::string ping = "GET /apptrack/?app=" + c.app + "&version=2.3.7 HTTP/1.1";
    const auto lines = server.RequestLines();
    ASSERT_FALSE(lines.empty()) << c.file_name;
    // The ping comes last whether one or two requests arrived: with two, the test site's "GET /"
    // is in front.
    EXPECT_EQ(lines.back(), ping);
    EXPECT_LE(lines.size(), 2u);
    if (lines.size() == 2) {
      EXPECT_EQ(lines.front(), "GET / HTTP/1.1");
    }
  }
}

TEST(UsagePingProbe, WithoutAQtApplicationTheCheckErrorReachesTheCaller) {
  const testing_support::SettingsSandbox places;
  testing_support::TempDir dir;
  LocalHttpServer server;
  const std::string ini = "[apptrack]\nHost=" + server.HostAndPort() + "\n";
  // Without the application object a connection check throws, SendUsagePing lets it through, and
  // the probe turns it into exit code 3.
  EXPECT_EQ(RunProbeAs(dir, "Quorvane", ini, {"--no-app"}), 3);
  EXPECT_EQ(server.Connections(), 0);
}

TEST(UsagePingProbe, ThePersonalSettingsComeBeforeTheApplicationFolders) {
  const testing_support::SettingsSandbox places;
  testing_support::TempDir dir;
  LocalHttpServer server;
  // Only this copy names a host. If the one in the application folder were read instead, the
  // service would stop for want of a host and no request would arrive.
  std::ofstream(places.PersonalFolder() + "/apptrack.ini", std::ios::binary)
      << "[apptrack]\nHost=" << server.HostAndPort() << "\nTestUrl=" << server.Url() << "\n";
  // The application folder's copy, as shipped, names no host.
  EXPECT_EQ(RunProbeAs(dir, "Quorvane", "[apptrack]\n;Host=track.example.com\n", {"1000"}), 0);
  const auto lines = server.RequestLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "GET /apptrack/?app=Quorvane&version=2.3.7 HTTP/1.1");
}

}  // namespace

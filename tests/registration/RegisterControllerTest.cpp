// The two registrations against a real loopback HTTPS service.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/RefusedPort.h"
#include "FakeService.h"
#include "app/QLXEntryPoint.h"
#include "platform/core/DebugLog.h"
#include "registration/CodeRegisterController.h"
#include "registration/CredsRegisterController.h"
#include "registration/RegistrationService.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fake::FakeService;
using fake::Reply;

namespace {

// These three come from the service's own constants, so rewording one there changes both sides of
// the comparison. The transport messages in the table below are written out in full, so their
// wording is pinned.
const std::string kNetworkError = RegistrationService::kNetworkErrorText;
const std::string kFailure = RegistrationService::kRegistrationFailureText;
const std::string kInvalidCode = RegistrationService::kInvalidCodeText;
// Above 2^53: a double on the way would change it.
constexpr int64_t kPodSN = 9007199254740993;
// The apostrophe, the quotation marks and the two-byte ü (c3 bc) have to survive JSON escaping and
// UTF-8 encoding, because ExpectRequestBody compares the parsed body with this exact text.
const std::string kDescription = "Bill's iMac \xc3\xbc \"2\"";
// The outer spaces, the inner space and the mixed case must reach the server as they are. Trimming
// or upper-casing the code on the way would fail the body check.
const std::string kCode = " AB-12 cd ";

enum class Road { Creds, Code };
// Each value other than Normal changes one condition in the Outcome test before Register is
// called: the port, the service's trust, the storage folder or the socket timeout.
enum class Setup { Normal, Refused, Untrusted, StoreFails, ShortTimeout };

// In expected log lines, "STATUS" stands for the status line and "*" for
// any one line.
struct Case {
  // A borrowed pointer: whatever it points to must outlive the test run. Literals do, and names
  // built at run time are kept in a static list in Cases().
  const char* name;
  Road road;
  Reply reply;
  bool success;
  std::string message;
  // Compared line by line, in order and in number, so an extra log line fails a row as surely as a
  // missing one.
  std::vector<std::string> log;
  std::string stored;  // the entry point read back afterwards
  Setup setup = Setup::Normal;
};

// The two vectors run in parallel: the handler in Bind appends to both, so index i in each belongs
// to the same report.
struct Collected {
  std::vector<std::shared_ptr<RegistrationResult>> results;
  std::vector<std::string> stored_at_report;
};

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name ("Outcome/3") would make a folder in a folder.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    home_ = fs::temp_directory_path() / ("lumetra-reg-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(home_);
    fs::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    old_sink_ = SetDebugLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    SetDebugLogSink(old_sink_);
    RegistrationService::SetBaseURLForTesting("");
    HTTPSocket::SetTimeoutForTesting(60s);
    fs::remove_all(home_);
  }

  // Returning the base type lets the table test drive both roads with the same code. The caller
  // owns the controller, and destroying it ends the attempt.
  std::unique_ptr<RegisterController> Make(Road road) {
    if (road == Road::Creds) return std::make_unique<CredsRegisterController>(kPodSN, kDescription);
    return std::make_unique<CodeRegisterController>(kCode);
  }
  // Call this before Register. The stored entry point is read inside the handler, at the moment of
  // the report, which is how the tests can tell that storing comes before reporting.
  void Bind(RegisterController& c) {
    c.ReturnRegistrationResult.AddHandler([this](RegisterController&, std::shared_ptr<RegistrationResult> r) {
      got_.results.push_back(r);
      got_.stored_at_report.push_back(QLXEntryPoint::Value());
    });
  }
  // Waits for the result, then a little longer to see that no second one comes.
  void AwaitOneResult() {
    ASSERT_TRUE(fake::WaitUntil([&] { return !got_.results.empty(); })) << "no result";
    // The predicate is never true, so WaitUntil runs for its full 150 ms and a second report has
    // time to arrive.
    fake::WaitUntil([] { return false; }, 150ms);
    ASSERT_EQ(got_.results.size(), 1u);
  }

  fs::path home_;
  DebugLogSink old_sink_;
  std::vector<std::string> log_;
  Collected got_;
};

// Used both for the path the service saw and for the URL in the expected status line, so the two
// checks cannot drift apart.
std::string Path(Road road) { return road == Road::Creds ? "/devices/register/" : "/devices/validate/code/"; }

// Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function, not
// the calling test.
void ExpectRequestBody(Road road, const fake::Request& req) {
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, Path(road));
  EXPECT_EQ(req.Header("content-type"), "application/json");
  EXPECT_FALSE(req.HasHeader("authorization"));
  EXPECT_FALSE(req.HasHeader("cookie"));
  ASSERT_TRUE(req.json) << "body is not JSON";
  const JSONObject& body = req.json->AsObject();
  // With both members checked by name below, a count of 2 means that nothing else is sent.
  EXPECT_EQ(body.Count(), 2u);
  if (road == Road::Creds) {
    // The value is 2^53 + 1. Had it passed through a double it would come back as
    // 9007199254740992, one less, and fail here.
    EXPECT_EQ(body.Value("zkpod_sn").AsInt64(), kPodSN);
    EXPECT_EQ(body.Value("description").AsString(), kDescription);
  } else {
    EXPECT_EQ(body.Value("code").AsString(), kCode);
    // The kind is asserted before the value is read, so the string "2" or a number with a fraction
    // cannot pass as the integer 2.
    ASSERT_EQ(body.Value("platform_sn").GetKind(), JSONValue::Kind::Integer);
    EXPECT_EQ(body.Value("platform_sn").AsInt64(), 2);
  }
}

Reply Json(int status, std::string body) { return Reply::Json(status, std::move(body)); }

const std::string kEntry = "https://play.lumetra.example/d/5?x=1";
// Both bodies carry the URL of kEntry, but at different depths. The credentials road reads it
// under "links" and the code road at the top level, so each body is a success for one road and a
// failure for the other.
const std::string kLinks = R"({"links":{"entry_point":"https://play.lumetra.example/d/5?x=1"}})";
const std::string kTop = R"({"entry_point":"https://play.lumetra.example/d/5?x=1"})";
// These are exact log lines. The rows that use them expect kNetworkError as the message, so the
// precise reason goes to the log while the user sees the general text.
const std::string kNoLinks = "The JSON object has no member \"links\".";
const std::string kNoEntry = "The JSON object has no member \"entry_point\".";
const std::string kBadEntry = "The entry point in the answer is not an absolute http or https URL.";
const std::string kNotString = "Expected a string in JSON, found an integer.";

std::vector<Case> Cases() {
  using R = Road;
  std::vector<Case> t = {
      {"Creds201", R::Creds, Json(201, kLinks), true, "", {"STATUS"}, kEntry},
      {"Code201", R::Code, Json(201, kTop), true, "", {"STATUS"}, kEntry},
      {"Code201IgnoredHugeNumber", R::Code,
       Json(201, R"({"entry_point":"https://play.lumetra.example/d/5?x=1","expires_in":1E400})"), true, "",
       {"STATUS"}, kEntry},
      {"Creds201TopLevelOnly", R::Creds, Json(201, kTop), false, kNetworkError, {"STATUS", kNoLinks}, ""},
      {"Code201LinksOnly", R::Code, Json(201, kLinks), false, kNetworkError, {"STATUS", kNoEntry}, ""},
      {"Creds201LinksNotObject", R::Creds, Json(201, R"({"links":"x"})"), false, kNetworkError,
       {"STATUS", "Expected an object in JSON, found a string."}, ""},
      {"Code201EntryNotString", R::Code, Json(201, R"({"entry_point":5})"), false, kNetworkError,
       {"STATUS", kNotString}, ""},
      {"Code201EntryEmpty", R::Code, Json(201, R"({"entry_point":""})"), false, kNetworkError,
       {"STATUS", kBadEntry}, ""},
      {"Code201EntryRelative", R::Code, Json(201, R"({"entry_point":"/d/5"})"), false, kNetworkError,
       {"STATUS", kBadEntry}, ""},
      {"Code201EntryNotWeb", R::Code, Json(201, R"({"entry_point":"file:///etc/passwd"})"), false, kNetworkError,
       {"STATUS", kBadEntry}, ""},
      {"Creds201EntryLineBreak", R::Creds,
       Json(201, R"({"links":{"entry_point":"https://a.example/\nhttps://b.example/"}})"), false, kNetworkError,
       {"STATUS", kBadEntry}, ""},
      {"Code201EntryLineSeparator", R::Code, Json(201, R"({"entry_point":"https://a.example/\u2028https://b.example/"})"),
       false, kNetworkError, {"STATUS", kBadEntry}, ""},
      {"Creds201EntryParagraphSeparator", R::Creds,
       Json(201, "{\"links\":{\"entry_point\":\"https://a.example/\xe2\x80\xa9x\"}}"), false, kNetworkError,
       {"STATUS", kBadEntry}, ""},
      {"Code201EntryNextLine", R::Code, Json(201, R"({"entry_point":"https://a.example/\u0085x"})"), false,
       kNetworkError, {"STATUS", kBadEntry}, ""},
      {"Creds200", R::Creds, Json(200, kLinks), false, kFailure + "(200)", {"STATUS"}, ""},
      {"Code200", R::Code, Json(200, kTop), false, kFailure + "(200)", {"STATUS"}, ""},
      {"Creds400InvalidCode", R::Creds, Json(400, R"({"error":"invalid code"})"), false, kFailure + "(400)",
       {"STATUS"}, ""},
      {"Code400InvalidCode", R::Code, Json(400, R"({"error":"invalid code"})"), false, kInvalidCode, {"STATUS"}, ""},
      {"Code400OtherError", R::Code, Json(400, R"({"error":"used"})"), false, kFailure + "(400)", {"STATUS"}, ""},
      {"Code400NoError", R::Code, Json(400, "{}"), false, kNetworkError, {"STATUS", "The JSON object has no member \"error\"."}, ""},
      {"Code401", R::Code, Json(401, "{}"), false, kFailure + "(401)", {"STATUS"}, ""},
      {"Creds500Code17", R::Creds, Json(500, R"({"error_code":17})"), false, kFailure + "(500 / 17)",
       {"STATUS", "Servoy result code is 17."}, ""},
      {"Code500Code0", R::Code, Json(500, R"({"error_code":0})"), false, kFailure + "(500 / 0)",
       {"STATUS", "Servoy result code is 0."}, ""},
      {"Creds500CodeNegative", R::Creds, Json(500, R"({"error_code":-9223372036854775808})"), false,
       kFailure + "(500 / -9223372036854775808)", {"STATUS", "Servoy result code is -9223372036854775808."}, ""},
      {"Code500NoCode", R::Code, Json(500, R"({"error":"x"})"), false, kFailure + "(500)",
       {"STATUS", "No servoy code was returned."}, ""},
      {"Creds500CodeNotInteger", R::Creds, Json(500, R"({"error_code":"17"})"), false, kNetworkError,
       {"STATUS", "Expected an integer in JSON, found a string."}, ""},
      {"Code500CodeFraction", R::Code, Json(500, R"({"error_code":17.5})"), false, kNetworkError,
       {"STATUS", "Expected an integer in JSON, found a number with a fraction or exponent."}, ""},
  };
  for (R road : {R::Creds, R::Code}) {
    std::string p = road == R::Creds ? "Creds" : "Code";
    auto add = [&](std::string n, Reply reply, bool ok, std::string msg, std::vector<std::string> log,
                   Setup setup = Setup::Normal, std::string stored = "") {
      static std::vector<std::unique_ptr<std::string>> names;  // Case holds a const char*
      names.push_back(std::make_unique<std::string>(p + n));
      t.push_back({names.back()->c_str(), road, std::move(reply), ok, std::move(msg), std::move(log), std::move(stored), setup});
    };
    add("404", Json(404, "{}"), false, kFailure + "(404)", {"STATUS"});
    add("500Html", Reply::Raw(500, "<html><body>Oops</body></html>"), false, kNetworkError,
        {"STATUS", "Invalid JSON at offset 0: unexpected character."});
    add("500NoBody", Reply::Raw(500, std::nullopt), false, kNetworkError, {"STATUS", "Nil Content"});
    add("201BadUTF8", Json(201, "{\"entry_point\":\"https://a.example/\xff\"}"), false, kNetworkError,
        {"STATUS", "The text is not valid UTF-8."});
    add("201Scalar", Json(201, "42"), false, kNetworkError, {"STATUS", "Expected an object in JSON, found an integer."});
    add("201StoreFails", Json(201, road == R::Creds ? kLinks : kTop), false, kNetworkError, {"STATUS", "*"},
        Setup::StoreFails);
    add("Refused", Reply(), false, "The server refused the connection.", {"The server refused the connection."},
        Setup::Refused);
    add("Untrusted", Json(201, road == R::Creds ? kLinks : kTop), false,
        "A secure connection to the server could not be made.",
        {"A secure connection to the server could not be made."}, Setup::Untrusted);
    add("Hang", Reply::Hang(), false, "The server did not answer.", {"The server did not answer."},
        Setup::ShortTimeout);
    add("ClosedWithoutAnswer", Reply::CloseWithoutAnswer(), false,
        "The server closed the connection without answering.",
        {"The server closed the connection without answering."});
    add("307", Reply::Redirect(307, "/elsewhere/"), false, kFailure + "(307)", {"STATUS"});
    add("407", Json(407, "{}").With("Proxy-Authenticate", "Basic realm=\"gate\""), false, kFailure + "(407)",
        {"STATUS"});
    // 1 MiB is taken; a byte more is refused before it is read.
    std::string answer = road == R::Creds ? kLinks : kTop;
    std::string padded = answer.substr(0, answer.size() - 1) + std::string((1 << 20) - answer.size(), ' ') + "}";
    add("201OneMiB", Json(201, padded), true, "", {"STATUS"}, Setup::Normal, kEntry);
    add("201OverOneMiB", Json(201, padded + " "), false, "The answer from the server is too large.",
        {"The answer from the server is too large."});
    // A body that cannot be unpacked says so, instead of arriving as no body ("Nil Content").
    const std::string damaged = "The answer from the server is damaged: its compressed body cannot be unpacked.";
    add("201BrokenGzip", Json(201, "not gzip at all").With("Content-Encoding", "gzip"), false, damaged, {damaged});
  }
  return t;
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RegistrationTable : public Registration, public ::testing::WithParamInterface<Case> {};

// Prepares the service and the conditions for one row, makes one attempt, then checks what was
// reported, stored, logged and sent, in that order.
TEST_P(RegistrationTable, Outcome) {
  const Case& c = GetParam();
  auto service = std::make_unique<FakeService>(c.setup == Setup::Untrusted ? FakeService::Trust::Untrusted
                                                                           : FakeService::Trust::Trusted);
  service->Enqueue(c.reply);
  std::string base = service->BaseURL();
  // The fake service still runs, but the controller is pointed at another port. The empty request
  // list at the end confirms that nothing reached the service.
  if (c.setup == Setup::Refused) {
    base = "https://127.0.0.1:" + std::to_string(test_support::RefusedPort());
  }
  // A plain file now occupies the name where a folder is needed, so the entry point cannot be
  // written. The temporary stream closes at the end of this statement, before Register runs.
  if (c.setup == Setup::StoreFails) std::ofstream(home_ / "com.quorv.lumetra") << "not a folder";
  if (c.setup == Setup::ShortTimeout) HTTPSocket::SetTimeoutForTesting(300ms);
  RegistrationService::SetBaseURLForTesting(base);

  auto controller = Make(c.road);
  Bind(*controller);
  controller->Register();
  // Register has to return before its result is delivered, even when the connection fails at once.
  EXPECT_TRUE(got_.results.empty()) << "reported from inside Register";
  AwaitOneResult();

  EXPECT_EQ(got_.results[0]->success, c.success);
  EXPECT_EQ(got_.results[0]->message, c.message);
  // This value was sampled inside the handler, so it fails if the entry point is stored only after
  // the report.
  EXPECT_EQ(got_.stored_at_report[0], c.stored) << "stored before the report";
  if (c.setup != Setup::StoreFails) {
    EXPECT_EQ(QLXEntryPoint::Value(), c.stored);
  }

  std::string status_line = "POST " + base + Path(c.road) + " returned status code " + std::to_string(c.reply.status) + ".";
  // A fatal check, because the loop below indexes log_ by the expected length.
  ASSERT_EQ(log_.size(), c.log.size()) << ::testing::PrintToString(log_);
  for (size_t i = 0; i < c.log.size(); ++i) {
    if (c.log[i] == "*") continue;
    EXPECT_EQ(log_[i], c.log[i] == "STATUS" ? status_line : c.log[i]);
  }
  for (auto& line : log_) {
    EXPECT_EQ(line.find(kDescription), std::string::npos) << "request body logged";
    // This text is part of kEntry, so it catches a logged answer on either road, whether the whole
    // body or just the URL was written.
    EXPECT_EQ(line.find("play.lumetra"), std::string::npos) << "answer logged";
  }

  if (c.setup == Setup::Refused || c.setup == Setup::Untrusted) {
    EXPECT_TRUE(service->Requests().empty());
  } else {
    std::string seen;
    for (auto& r : service->Requests()) seen += r.method + " " + r.path + " (" + std::to_string(r.body.size()) + " bytes) ";
    // The text in seen is shown only on failure, to tell what the extra requests were. Hanging and
    // closed connections must also leave exactly one POST, without a silent retry.
    ASSERT_EQ(service->Requests().size(), 1u) << "one POST per attempt: " << seen;
    ExpectRequestBody(c.road, service->Requests()[0]);
  }
}

// The row's name becomes the end of the test name, as in
// "Answers/RegistrationTable.Outcome/Creds201". GoogleTest requires such names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, RegistrationTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Try Again: a second Register on the same controller makes a new request,
// and its result comes through the same handler.
TEST_F(Registration, TryAgainSendsANewRequest) {
  FakeService service;
  // Replies are handed out in the order they are queued: the first attempt fails and the second
  // succeeds.
  service.Enqueue(Json(500, "{}"));
  service.Enqueue(Json(201, kTop));
  RegistrationService::SetBaseURLForTesting(service.BaseURL());
  CodeRegisterController controller(kCode);
  EXPECT_EQ(controller.description, "");
  Bind(controller);
  controller.Register();
  ASSERT_TRUE(fake::WaitUntil([&] { return got_.results.size() == 1; }));
  HTTPSocket* first = controller.socket.get();
  controller.Register();
  EXPECT_NE(controller.socket.get(), first);
  ASSERT_TRUE(fake::WaitUntil([&] { return got_.results.size() == 2; }));
  EXPECT_FALSE(got_.results[0]->success);
  EXPECT_TRUE(got_.results[1]->success);
  EXPECT_EQ(service.Requests().size(), 2u);
  EXPECT_EQ(QLXEntryPoint::Value(), kEntry);
}

// A new attempt while one is under way aborts the old one: one result only.
TEST_F(Registration, ReplacingTheRequestAbortsTheOldOne) {
  FakeService service;
  // The old answer is also a success but has a different URL, so if it were delivered late it
  // would show in the stored entry point as well as in the count.
  service.Enqueue(Json(201, R"({"entry_point":"https://old.example/"})").After(300ms));
  service.Enqueue(Json(201, kTop));
  RegistrationService::SetBaseURLForTesting(service.BaseURL());
  CodeRegisterController controller(kCode);
  Bind(controller);
  controller.Register();
  // Waiting until the service has the first request ensures that the second Register replaces one
  // that is really under way.
  ASSERT_TRUE(fake::WaitUntil([&] { return service.Requests().size() == 1; }));
  controller.Register();
  ASSERT_TRUE(fake::WaitUntil([&] { return !got_.results.empty(); }));
  // Must be longer than the 300 ms for which the old answer is held back; otherwise the test would
  // end before that answer could do harm.
  fake::WaitUntil([] { return false; }, 600ms);
  ASSERT_EQ(got_.results.size(), 1u);
  EXPECT_TRUE(got_.results[0]->success);
  EXPECT_EQ(QLXEntryPoint::Value(), kEntry);
}

// A controller destroyed with its request under way reports and stores nothing.
TEST_F(Registration, DestroyedControllerDeliversNothing) {
  FakeService service;
  service.Enqueue(Json(201, kLinks).After(200ms));
  RegistrationService::SetBaseURLForTesting(service.BaseURL());
  auto controller = std::make_unique<CredsRegisterController>(kPodSN, kDescription);
  Bind(*controller);
  controller->Register();
  ASSERT_TRUE(fake::WaitUntil([&] { return service.Requests().size() == 1; }));
  // The request has arrived and its answer is still held back, so the controller goes away in the
  // middle of the exchange. The 500 ms wait that follows outlasts the 200 ms delay.
  controller.reset();
  fake::WaitUntil([] { return false; }, 500ms);
  EXPECT_TRUE(got_.results.empty());
  // Dropping the request must be silent in the log too: neither a status line nor a connection
  // error.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(QLXEntryPoint::Value(), "");
}

// A handler that starts the next attempt from inside the report (as Try
// Again may) gets exactly one more result.
TEST_F(Registration, RegisterFromInsideTheReport) {
  FakeService service;
  service.Enqueue(Json(404, "{}"));
  service.Enqueue(Json(201, kTop));
  RegistrationService::SetBaseURLForTesting(service.BaseURL());
  CodeRegisterController controller(kCode);
  int reports = 0;
  controller.ReturnRegistrationResult.AddHandler([&](RegisterController& c, std::shared_ptr<RegistrationResult> r) {
    // Only the first report starts another attempt. Without this condition each report would start
    // one more, and just two replies are queued.
    if (++reports == 1) {
      EXPECT_FALSE(r->success);
      // The second attempt starts while the first report is still being delivered, so the
      // controller must cope with Register being entered from its own handler.
      c.Register();
    }
  });
  controller.Register();
  ASSERT_TRUE(fake::WaitUntil([&] { return reports == 2; }));
  fake::WaitUntil([] { return false; }, 150ms);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(QLXEntryPoint::Value(), kEntry);
}

TEST(RegistrationServiceURL, BuildSettingAndLoopbackOverrideOnly) {
  // rfind with position 0 matches only at the start of the string, so this is a "starts with"
  // check.
  EXPECT_EQ(RegistrationService::BaseURL().rfind("https://", 0), 0u);
  // Each value breaks one rule: a host that is not loopback, plain http, a missing port, and a
  // path after the port.
  for (const char* bad : {"https://evil.example:443", "http://127.0.0.1:8443", "https://127.0.0.1", "https://127.0.0.1:1/x"})
    EXPECT_THROW(RegistrationService::SetBaseURLForTesting(bad), UnsupportedFormatException) << bad;
  std::string built = RegistrationService::BaseURL();
  RegistrationService::SetBaseURLForTesting("https://127.0.0.1:4443");
  EXPECT_EQ(RegistrationService::BaseURL(), "https://127.0.0.1:4443");
  // An empty string takes the override away again. This test has no fixture to do so afterwards,
  // so the line also protects the tests that follow.
  RegistrationService::SetBaseURLForTesting("");
  EXPECT_EQ(RegistrationService::BaseURL(), built);
}

}  // namespace

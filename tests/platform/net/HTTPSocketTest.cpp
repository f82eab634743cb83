/*
 * Sends requests through HTTPSocket to a FakeService and checks how answers and failures come
 * back. A test queues replies with Enqueue, attaches a Delivered record through Watch, calls Send,
 * and then waits until a page or an error has been counted. Replies are handed out in the order
 * they were queued, so a test must queue exactly as many as it will use. The timeout and the
 * application proxy belong to the whole process, and the tests that change them set them back. The
 * URL test at the end needs no service.
 */
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QProcessEnvironment>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/RefusedPort.h"
#include "FakeService.h"
#include "platform/framework/net/HTTPSocket.h"
#include "platform/framework/net/URL.h"

using namespace std::chrono_literals;
using fake::FakeService;
using fake::Reply;

namespace {

// Holds what a socket's events reported. Pages and errors are counted, not just flagged, so that a
// second delivery or one of each kind is noticed.
struct Delivered {
  int pages = 0;
  int errors = 0;
  std::string url;
  int64_t status = 0;
  // An answer without a body is nullopt, which the tests tell apart from a body that is present.
  std::optional<std::string> body;
  std::string error_kind;
  std::string error_message;
};

// Both handlers keep a reference to d, so d must live as long as the socket can still deliver.
// Attaching them before Send means that even a delivery from inside Send would be counted.
void Watch(HTTPSocket& socket, Delivered& d) {
  socket.PageReceived.AddHandler(
      [&d](HTTPSocket&, const std::string& url, int64_t status, const std::optional<std::string>& body) {
        ++d.pages;
        d.url = url;
        d.status = status;
        d.body = body;
      });
  socket.Error.AddHandler([&d](HTTPSocket&, const RuntimeException& e) {
    ++d.errors;
    d.error_kind = e.TypeName();
    d.error_message = e.Message();
  });
}

// The condition never becomes true, so this waits the full 150 ms while events are handled. A
// surplus delivery then has time to raise the counts before they are checked.
void Settle() { fake::WaitUntil([] { return false; }, 150ms); }

// Every answer with a status is a page, redirects and errors included.
TEST(HTTPSocket, EveryStatusIsAPage) {
  struct Row {
    Reply reply;
    std::optional<std::string> body;
  };
  // The 401 and 407 rows come with and without a challenge header, because a client could treat a
  // challenge as a failure or retry it. The 500 row gives its length explicitly: its body contains
  // a zero byte, which would otherwise end the string early.
  std::vector<Row> rows = {
      {Reply::Json(200, "{\"a\":1}"), "{\"a\":1}"},
      {Reply::Json(201, "{}"), "{}"},
      {Reply::Raw(204, std::nullopt), std::nullopt},
      {Reply::Redirect(302, "/other"), "{}"},
      {Reply::Redirect(307, "/other"), "{}"},
      {Reply::Raw(400, "<html>x</html>"), "<html>x</html>"},
      {Reply::Json(401, "{}"), "{}"},
      {Reply::Json(401, "{}").With("WWW-Authenticate", "Basic realm=\"pods\""), "{}"},
      {Reply::Json(403, "{}"), "{}"},
      {Reply::Json(407, "{\"p\":1}"), "{\"p\":1}"},
      {Reply::Json(407, "{}").With("Proxy-Authenticate", "Basic realm=\"gate\""), "{}"},
      {Reply::Raw(407, std::nullopt), std::nullopt},
      {Reply::Json(200, std::string(300000, 'x')), std::string(300000, 'x')},
      {Reply::Raw(404, std::nullopt), std::nullopt},
      {Reply::Raw(500, std::string("\xff\x00", 2)), std::string("\xff\x00", 2)},
      {Reply::Raw(503, std::nullopt), std::nullopt},
  };
  FakeService service;
  for (auto& row : rows) {
    // The header value carries the row's status, so a header left over from another answer would
    // not match. A copy of the reply is changed and the row stays as it is.
    service.Enqueue(Reply(row.reply).With("X-Request-Id", "req-" + std::to_string(row.reply.status)));
    HTTPSocket socket;
    Delivered d;
    Watch(socket, d);
    std::string url = service.BaseURL() + "/devices/pods";
    socket.SetRequestContent("{}", "application/json");
    socket.Send("POST", url);
    ASSERT_TRUE(fake::WaitUntil([&] { return d.pages + d.errors > 0; })) << row.reply.status;
    Settle();
    EXPECT_EQ(d.pages, 1) << row.reply.status << " " << d.error_message;
    EXPECT_EQ(d.errors, 0);
    EXPECT_EQ(d.url, url);
    EXPECT_EQ(d.status, row.reply.status);
    EXPECT_EQ(d.body, row.body) << row.reply.status;
    // The header was sent as X-Request-Id and is asked for in lower case, so the lookup must
    // ignore case. A header that is absent reads as an empty string, not as an error.
    EXPECT_EQ(socket.ResponseHeader("x-request-id"), "req-" + std::to_string(row.reply.status));
    EXPECT_EQ(socket.ResponseHeader("X-Absent"), "");
  }
  // Nothing followed a redirect.
  EXPECT_EQ(service.Requests().size(), rows.size());
}

// The request goes out as given, and nothing of an earlier answer (a cookie)
// rides along on the next one.
TEST(HTTPSocket, SendsOnlyWhatItIsGiven) {
  FakeService service;
  // Path=/ makes the cookie valid for the second request's address too, so a cookie store shared
  // between sockets would send it along.
  service.Enqueue(Reply::Json(200, "{}").With("Set-Cookie", "session=abc; Path=/"));
  service.Enqueue(Reply::Json(200, "{}"));
  // The two bytes c3 bc are one character in UTF-8. Comparing the body exactly shows that it is
  // neither converted nor escaped on the way.
  const std::string body = "{\"code\":\"\xc3\xbc\"}";
  for (int i = 0; i < 2; ++i) {
    // Each round has a socket of its own, so what is tested is state that outlives a single
    // object.
    HTTPSocket socket;
    Delivered d;
    Watch(socket, d);
    socket.SetRequestContent(body, "application/json");
    socket.Send("POST", service.BaseURL() + "/devices/register/");
    ASSERT_TRUE(fake::WaitUntil([&] { return d.pages + d.errors > 0; }));
  }
  ASSERT_EQ(service.Requests().size(), 2u);
  for (auto& req : service.Requests()) {
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/devices/register/");
    EXPECT_EQ(req.Header("content-type"), "application/json");
    EXPECT_EQ(req.body, body);
    EXPECT_FALSE(req.HasHeader("cookie"));
    EXPECT_FALSE(req.HasHeader("authorization"));
  }
}

// Failures are NetExceptions, raised later from the event loop, never
// from inside Send.
TEST(HTTPSocket, FailuresAreNetExceptions) {
  struct Row {
    std::string url;
    Reply reply;
    std::string message;
  };
  FakeService service;
  // The first three addresses are refused before anything is sent, the third because it carries a
  // user name and password. The last row promises 50 bytes and delivers three before the
  // connection ends.
  std::vector<Row> rows = {
      {"not a url", Reply(), "The server address is not valid."},
      {"ftp://127.0.0.1/x", Reply(), "The server address is not valid."},
      {"https://user:pw@127.0.0.1:9/", Reply(), "The server address is not valid."},
      {service.BaseURL() + "/", Reply::Hang(), "The server did not answer."},
      {service.BaseURL() + "/", Reply::CloseWithoutAnswer(), "The server closed the connection without answering."},
      {service.BaseURL() + "/", Reply::Bytes("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nabc"),
       "The answer from the server is incomplete."},
  };
  // The normal timeout is checked before it is shortened. The short one keeps the Hang row from
  // taking a full minute, and it applies to every socket until it is set back below.
  EXPECT_EQ(HTTPSocket::Timeout(), 60s);
  HTTPSocket::SetTimeoutForTesting(300ms);
  for (auto& row : rows) {
    // A reply is queued just for addresses at the service. One queued for a refused address would
    // stay in the queue and answer a later row instead.
    if (row.url.rfind(service.BaseURL(), 0) == 0) service.Enqueue(row.reply);
    HTTPSocket socket;
    Delivered d;
    Watch(socket, d);
    socket.Send("POST", row.url);
    // No events have been handled since Send began, so a count above zero here could only come
    // from inside Send.
    EXPECT_EQ(d.pages + d.errors, 0) << "delivered inside Send";
    ASSERT_TRUE(fake::WaitUntil([&] { return d.pages + d.errors > 0; })) << row.url;
    Settle();
    EXPECT_EQ(d.errors, 1) << row.url;
    EXPECT_EQ(d.pages, 0);
    EXPECT_EQ(d.error_kind, "NetException");
    EXPECT_EQ(d.error_message, row.message) << row.url;
  }
  HTTPSocket::SetTimeoutForTesting(60s);
}

// Runs one GET to its end and returns what was delivered. Use it once per socket, because the
// handlers stay attached to this call's record. It uses EXPECT_TRUE since gtest's ASSERT macros
// cannot be used in a function that returns a value.
Delivered SendAndWait(HTTPSocket& socket, const std::string& url) {
  Delivered d;
  Watch(socket, d);
  socket.Send("GET", url);
  EXPECT_TRUE(fake::WaitUntil([&] { return d.pages + d.errors > 0; })) << url;
  Settle();
  EXPECT_EQ(d.pages + d.errors, 1);
  return d;
}

// A body of zlib data that inflates to `size` bytes.
std::string Deflated(size_t size) {
  QByteArray packed = qCompress(QByteArray(static_cast<qsizetype>(size), 'z'));
  // HTTP's deflate coding means a bare zlib stream, so the four length bytes that Qt adds in front
  // have to go.
  return packed.mid(4).toStdString();  // qCompress puts the length first
}

// Past the limit the request ends in Error, however the body comes: with a
// length, chunked without one, or compressed.
TEST(HTTPSocket, MaximumBodySize) {
  const std::string too_large = "The answer from the server is too large.";
  struct Row {
    const char* name;
    Reply reply;
    std::optional<std::string> body;  // nullopt: refused as too large
  };
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  // Chunk sizes are in hexadecimal: 190 is 400 bytes. Four chunks make 1600 bytes, so each one is
  // below the limit of 1000 and their running total is what exceeds it.
  for (int i = 0; i < 4; ++i) chunked += "190\r\n" + std::string(400, 'c') + "\r\n";
  chunked += "0\r\n\r\n";
  // Just three bytes follow the announced 50,000,000. The expected error is "too large" and not
  // "incomplete", so the announced length alone must be enough for the refusal.
  std::string declared = "HTTP/1.1 200 OK\r\nContent-Length: 50000000\r\nConnection: close\r\n\r\nxyz";
  // The limit itself is still allowed: 1000 bytes pass and 1001 do not, even for an answer with
  // status 500. A run of 5000 equal bytes packs into far fewer than 1000, so that row shows that
  // the unpacked size is what counts.
  std::vector<Row> rows = {
      {"at the limit", Reply::Raw(200, std::string(1000, 'a')), std::string(1000, 'a')},
      {"one byte over", Reply::Raw(500, std::string(1001, 'a')), std::nullopt},
      {"chunked", Reply::Bytes(chunked), std::nullopt},
      {"declared length", Reply::Bytes(declared), std::nullopt},
      {"inflates past it", Reply::Raw(200, Deflated(5000)).With("Content-Encoding", "deflate"), std::nullopt},
      {"inflates to it", Reply::Raw(200, Deflated(1000)).With("Content-Encoding", "deflate"), std::string(1000, 'z')},
  };
  FakeService service;
  for (auto& row : rows) {
    service.Enqueue(row.reply);
    HTTPSocket socket;
    socket.SetMaximumBodySize(1000);
    Delivered d = SendAndWait(socket, service.BaseURL() + "/big");
    if (row.body) {
      EXPECT_EQ(d.pages, 1) << row.name << ": " << d.error_message;
      EXPECT_EQ(d.body, row.body) << row.name;
    } else {
      EXPECT_EQ(d.errors, 1) << row.name;
      EXPECT_EQ(d.error_kind, "NetException") << row.name;
      EXPECT_EQ(d.error_message, too_large) << row.name;
    }
  }
  // Without a limit the same answers are taken whole.
  service.Enqueue(Reply::Raw(200, Deflated(5000)).With("Content-Encoding", "deflate"));
  // The limit belongs to a single socket, so a new one starts without it.
  HTTPSocket socket;
  Delivered d = SendAndWait(socket, service.BaseURL() + "/big");
  EXPECT_EQ(d.body, std::string(5000, 'z')) << d.error_message;
}

// A compressed body that cannot be unpacked (not the format it claims, cut
// short, or a format never offered) says so, instead of arriving empty.
TEST(HTTPSocket, BrokenAnswersSaySo) {
  struct Row {
    Reply reply;
    std::string message;
  };
  std::string cut = Deflated(500);
  // A zlib stream ends in a four-byte checksum. Without it the 500 bytes can still be unpacked,
  // and the missing end is the one sign that the body was cut.
  cut.resize(cut.size() - 4);  // no checksum: the stream never ends
  std::vector<Row> rows = {
      {Reply::Raw(200, "this is not gzip").With("Content-Encoding", "gzip"),
       "The answer from the server is damaged: its compressed body cannot be unpacked."},
      {Reply::Raw(500, "neither is this").With("Content-Encoding", "deflate"),
       "The answer from the server is damaged: its compressed body cannot be unpacked."},
      {Reply::Raw(200, cut).With("Content-Encoding", "deflate"),
       "The answer from the server is damaged: its compressed body cannot be unpacked."},
      {Reply::Raw(200, "x").With("Content-Encoding", "br"),
       "The answer from the server is damaged: its compressed body cannot be unpacked."},
  };
  FakeService service;
  for (auto& row : rows) {
    service.Enqueue(row.reply);
    HTTPSocket socket;
    Delivered d = SendAndWait(socket, service.BaseURL() + "/broken");
    // The rows have no names, so the distance from the first row gives the index to print.
    EXPECT_EQ(d.errors, 1) << &row - rows.data() << ": page " << d.status;
    EXPECT_EQ(d.error_kind, "NetException");
    EXPECT_EQ(d.error_message, row.message);
  }
}

// The proxy is named only when there is one.
TEST(HTTPSocket, ProxyFailureOnlyWithAProxy) {
  quint16 port = test_support::RefusedPort();
  // The application proxy applies to the whole process. It points at a port that refuses
  // connections, so the failure is certain to lie with the proxy.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", port));
  HTTPSocket socket;
  Delivered d = SendAndWait(socket, "https://lumetra.invalid/x");
  // Set back before the check, so that later tests do not go through the dead proxy.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  EXPECT_EQ(d.error_message, "The proxy server could not be reached.");
}

// A second Send on the same object aborts the first, which delivers nothing.
TEST(HTTPSocket, ResendAbortsTheRequestUnderWay) {
  FakeService service;
  service.Enqueue(Reply::Json(200, "{\"n\":1}").After(300ms));
  service.Enqueue(Reply::Json(201, "{\"n\":2}"));
  HTTPSocket socket;
  Delivered d;
  Watch(socket, d);
  // This failure would arrive later from the event loop. The next Send comes before any events are
  // handled and must cancel it, or the error count below would be 1.
  socket.Send("POST", "not a url");  // its failure is dropped too
  socket.Send("POST", service.BaseURL() + "/one");
  // Waiting until the service has the first request makes sure that the next Send aborts one
  // already on its way. Its answer is held back for 300 ms, so it cannot have arrived yet.
  ASSERT_TRUE(fake::WaitUntil([&] { return service.Requests().size() == 1; }));
  socket.Send("POST", service.BaseURL() + "/two");
  ASSERT_TRUE(fake::WaitUntil([&] { return d.pages + d.errors > 0; }));
  // 500 ms is longer than the first reply's delay of 300 ms, so an answer that survived the abort
  // would show up as a second page.
  fake::WaitUntil([] { return false; }, 500ms);
  EXPECT_EQ(d.pages, 1);
  EXPECT_EQ(d.errors, 0);
  EXPECT_EQ(d.status, 201);
}

// A process that has talked TLS ends cleanly. The connection manager's HTTP
// thread may still be ending while the process exits; libcrypto must not be
// torn down under it, so it is still usable in the last exit handler. The
// test runs itself as a child process, which checks that from an exit
// handler registered before anything touched TLS.
TEST(HTTPSocket, ProcessEndsCleanlyAfterTLS) {
  // The variable is set for the child alone: with it the test does the TLS work, without it the
  // test starts the child and judges how it ended.
  if (getenv("LUMETRA_TLS_EXIT_CHILD")) {
    // Exit handlers run in reverse order of registration, so this one, registered first, runs
    // after a cleanup that libcrypto registers later. OPENSSL_init_crypto no longer returns 1 once
    // the library has been cleaned up, and _exit(3) then reports that to the parent.
    std::atexit([] {
      if (OPENSSL_init_crypto(0, nullptr) != 1) _exit(3);
    });
    FakeService service;
    service.Enqueue(Reply::Json(200, "{}"));
    HTTPSocket socket;
    Delivered d;
    Watch(socket, d);
    socket.Send("POST", service.BaseURL() + "/devices/pods");
    ASSERT_TRUE(fake::WaitUntil([&] { return d.pages + d.errors > 0; }));
    EXPECT_EQ(d.pages, 1) << d.error_message;
    // Returning lets the child end in the ordinary way, which is needed for its exit handlers to
    // run.
    return;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LUMETRA_TLS_EXIT_CHILD", "1");
  // The filter limits the child to this one test.
  auto child = test_support::RunChild(QCoreApplication::applicationFilePath(),
                                      {"--gtest_filter=HTTPSocket.ProcessEndsCleanlyAfterTLS"}, env);
  ASSERT_TRUE(child.started);
  if (!child.ended) FAIL() << "the child did not end";
  EXPECT_EQ(child.exit_status, QProcess::NormalExit) << child.output;
  EXPECT_EQ(child.exit_code, 0) << "3: libcrypto was cleaned up at exit\n" << child.output;
}

TEST(URL, AbsoluteWebURLsOnly) {
  struct Row {
    const char* text;
    bool ok;
  };
  // The scheme may be in capitals, but a host is required and spaces are refused. The last row
  // passes because its line separator is percent-encoded, so the text itself contains no line
  // break.
  const Row rows[] = {
      {"https://play.example/d/5?x=1#top", true}, {"http://play.example", true}, {"HTTPS://play.example/", true},
      {"", false}, {"/d/5", false}, {"play.example/d/5", false}, {"https://", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"https://a.example/\nhttps://b.example/", false},
      {"https://a.example/x\r", false}, {"https://a.example/x y", false}, {" https://a.example/", false},
      // Unicode line and paragraph separators and the C1 next-line are line breaks too.
      {"https://a.example/\xe2\x80\xa8https://b.example/", false}, {"https://a.example/\xe2\x80\xa9", false},
      {"https://a.example/x\xc2\x85y", false}, {"https://a.example/x\xc2\x9by", false},
      {"https://a.example/%E2%80%A8", true},
  };
  // PrintToString shows control characters as escapes, so a failing row can be read in the output.
  for (auto& r : rows) EXPECT_EQ(IsAbsoluteWebURL(r.text), r.ok) << ::testing::PrintToString(r.text);
}

}  // namespace

#include "platform/appkit/LumetraUpdateHost.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/AppKit.h"
#include "platform/appkit/RuntimeClasses.h"
#include "platform/core/DebugLog.h"
#include "platform/framework/NativeMenu.h"
#include "platform/framework/net/HTTPSocket.h"

namespace AppKit {

namespace {

using objc::NSUInteger;
using objc::Send;

// Turns null by itself when the box is destroyed, also when the user closes it, so the test in
// ShowUpdateAlert never sees a dangling pointer.
QPointer<QMessageBox> g_alert;

struct Fetch {
  std::unique_ptr<HTTPSocket> socket;
  id updater = nullptr;  // retained until it has had its answer
};

std::list<std::unique_ptr<Fetch>>& Fetches() {
  static auto* fetches = new std::list<std::unique_ptr<Fetch>>();  // outlives static destruction
  return *fetches;
}

// Takes the fetch out of the list; nullptr when it is gone (dropped at quit).
std::unique_ptr<Fetch> TakeFetch(Fetch* fetch) {
  auto& fetches = Fetches();
  // Only addresses are compared; the pointer passed in may be stale and is not dereferenced here.
  for (auto it = fetches.begin(); it != fetches.end(); ++it) {
    if (it->get() != fetch) continue;
    std::unique_ptr<Fetch> taken = std::move(*it);
    fetches.erase(it);
    return taken;
  }
  return nullptr;
}

// The run is over: nothing is answered, and nothing runs after Qt is gone.
void DropAllFetches() {
  // The list is emptied before any socket is destroyed, so an event raised during the teardown
  // finds no fetch in TakeFetch and sends no answer.
  auto dropped = std::move(Fetches());
  Fetches().clear();
  for (auto& fetch : dropped) {
    fetch->socket.reset();
    Send(fetch->updater, "release");
  }
}

void SetObject(id dictionary, id object, const char* key) {
  objc::TempString name(key);
  Send(dictionary, "setObject:forKey:", object, name.get());
}

// Answers the updater once and lets go of it. Runs inside the socket's
// event, so already behind the barrier.
void Finish(Fetch* pending, id answer) {
  std::unique_ptr<Fetch> fetch = TakeFetch(pending);
  if (!fetch) return;
  // Releases the updater when Finish is left, after the answer has been sent, and also when that
  // message throws.
  struct Release {
    id updater;
    ~Release() { Send(updater, "release"); }
  } release{fetch->updater};
  // The socket raised this event; it may go from inside its own handler.
  fetch->socket.reset();
  Send(fetch->updater, "feedFetchDidFinish:", answer);
}

id NewAnswer() { return Send<id>(detail::LookUpClass("NSMutableDictionary"), "dictionary"); }

// The one answer of a fetch that could not start, given at once: the
// updater is not left waiting for an answer that never comes.
void RefuseFetch(id updater, const std::string& why) {
  DebugLog("Software update: the feed could not be fetched: " + why);
  try {
    id answer = NewAnswer();
    objc::TempString message(kFetchNotStarted);
    SetObject(answer, message.get(), "error");
    Send(updater, "feedFetchDidFinish:", answer);
  } catch (const std::exception& e) {
    DebugLog(std::string("Software update: the updater could not be answered: ") + e.what());
  }
}

void FetchFeedAtURL(id, SEL, id url, id updater) {
  if (!updater) return;
  if (!QCoreApplication::instance()) {
    RefuseFetch(updater, "there is no running application.");
    return;
  }
  Fetch* raw = nullptr;
  try {
    std::string address;
    if (detail::IsKindOf(url, "NSURL")) address = objc::Utf8Of(Send<id>(url, "absoluteString"));

    auto fetch = std::make_unique<Fetch>();
    fetch->socket = std::make_unique<HTTPSocket>();
    raw = fetch.get();
    fetch->socket->PageReceived.AddHandler(
        [raw](HTTPSocket&, const std::string&, int64_t status, const std::optional<std::string>& body) {
          id answer = NewAnswer();
          SetObject(answer, Send<id>(detail::LookUpClass("NSNumber"), "numberWithLongLong:", static_cast<long long>(status)),
                    "status");
          const std::string bytes = body.value_or(std::string());
          SetObject(answer,
                    Send<id>(detail::LookUpClass("NSData"), "dataWithBytes:length:",
                             static_cast<const void*>(bytes.data()), NSUInteger{bytes.size()}),
                    "body");
          Finish(raw, answer);
        });
    fetch->socket->Error.AddHandler([raw](HTTPSocket&, const RuntimeException& failure) {
      id answer = NewAnswer();
      objc::TempString message(failure.Message());
      SetObject(answer, message.get(), "error");
      Finish(raw, answer);
    });
    fetch->socket->SetMaximumBodySize(static_cast<int64_t>(kMaximumFeedSize));
    static bool dropping_at_quit = [] {
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &DropAllFetches);
      return true;
    }();
    (void)dropping_at_quit;
    fetch->updater = Send<id>(updater, "retain");
    Fetches().push_back(std::move(fetch));
    // An address the client refuses fails like any request: later.
    raw->socket->Send("GET", address);
  } catch (const std::exception& e) {
    // Whatever was made of it goes; the updater hears of it once, now.
    if (std::unique_ptr<Fetch> fetch = raw ? TakeFetch(raw) : nullptr) {
      fetch->socket.reset();
      Send(fetch->updater, "release");
    }
    RefuseFetch(updater, e.what());
  }
}

std::string TextOf(id dictionary, const char* key) {
  objc::TempString name(key);
  // A missing key or a value that is no NSString gives empty text, since IsKindOf is false for
  // nil.
  id value = Send<id>(dictionary, "objectForKey:", name.get());
  return detail::IsKindOf(value, "NSString") ? objc::Utf8Of(value) : std::string();
}

void ShowUpdateAlertMessage(id, SEL, id alert) {
  try {
    ShowUpdateAlert(TextOf(alert, "kind"), TextOf(alert, "title"), TextOf(alert, "text"));
  } catch (const std::exception& e) {
    DebugLog(std::string("Software update: the alert could not be shown: ") + e.what());
  }
}

}  // namespace

void ShowUpdateAlert(const std::string& kind, const std::string& title, const std::string& text) {
  DebugLog("Software update: " + kind + (kind == "error" ? ": " + text : std::string(".")));
  if (!QCoreApplication::instance()) return;
  if (g_alert) {
    g_alert->close();
    g_alert->deleteLater();
  }
  QMessageBox::Icon icon = kind == "error" ? QMessageBox::Warning : QMessageBox::Information;
  auto* box = new QMessageBox(icon, QString::fromStdString(title), QString(), QMessageBox::Ok);
  box->setObjectName("UpdateAlert");
  box->setProperty("kind", QString::fromStdString(kind));
  box->setTextFormat(Qt::PlainText);  // what a feed says is never markup
  box->setText(QString::fromStdString(text));
  // Wide enough for the window manager to show the whole title, the alert's
  // headline.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    int width = std::min(box->fontMetrics().horizontalAdvance(box->windowTitle()) + 160, 640);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  box->setModal(false);
  box->setWindowModality(Qt::NonModal);
  TakeQuitShortcut(box);  // the Quit shortcut works here as in any window
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, box, &QObject::deleteLater);
  g_alert = box;
  box->show();  // never exec(): nothing waits for it
}

void RegisterUpdateHostClass() {
  Class cls = detail::MakeClass("LumetraUpdateHost");
  if (!cls) return;
  // The type string reads: returns void; takes self, the selector and two objects. It must match
  // the C++ function's parameters.
  detail::AddClassMethod(cls, "fetchFeedAtURL:forUpdater:", reinterpret_cast<objc::IMP>(&FetchFeedAtURL), "v@:@@");
  detail::AddClassMethod(cls, "showUpdateAlert:", reinterpret_cast<objc::IMP>(&ShowUpdateAlertMessage), "v@:@");
}

std::size_t PendingFeedFetches() { return Fetches().size(); }

}  // namespace AppKit

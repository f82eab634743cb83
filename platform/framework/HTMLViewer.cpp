#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/framework/Controls.h"
#include "platform/core/DebugLog.h"
#include "platform/framework/Dispatch.h"
#include "platform/core/FolderItem.h"

namespace {

// URLs reach the system fully encoded: the decoded form ("a b" for "a%20b")
// is no valid URL, so LoadURL would refuse it on a reload.
std::string Text(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

bool IsWebURL(const QUrl& url) {
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// One profile for the run, kept in the client's own data folder, so cookies
// and storage live on between runs as with the system's own web view.
QWebEngineProfile* SharedProfile() {
  static QPointer<QWebEngineProfile> profile;
  if (profile) return profile;
  std::shared_ptr<FolderItem> web;
  if (auto support = SpecialFolder::ApplicationSupport()) {
    web = support->Child("com.quorv.lumetra")->Child("web");
    try {
      web->CreateAsFolder(0700);
    } catch (RuntimeException& e) {
      DebugLog("HTMLViewer: no folder for web data (" + e.Message() + "); nothing is kept.");
      web.reset();
    }
  }
  if (web) {
    // The engine makes a new profile's first folders under the
    // application's data location: let that be the web folder while it is
    // made, so nothing is written beside the client's own folder.
    QString app_name = QCoreApplication::applicationName(), org_name = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(QStringLiteral("com.quorv.lumetra"));
    QCoreApplication::setApplicationName(QStringLiteral("web"));
    profile = new QWebEngineProfile(QStringLiteral("lumetra"), QCoreApplication::instance());
    QCoreApplication::setApplicationName(app_name);
    QCoreApplication::setOrganizationName(org_name);
    profile->setPersistentStoragePath(QString::fromStdString(web->NativePath() + "/storage"));
    profile->setCachePath(QString::fromStdString(web->NativePath() + "/cache"));
    profile->setDownloadPath(QString::fromStdString(web->NativePath() + "/downloads"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  } else {
    profile = new QWebEngineProfile(QCoreApplication::instance());
  }
  QWebEngineSettings* s = profile->settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
  // A failed load shows the error sheet, not the engine's own error page.
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  return profile;
}

}  // namespace

struct HTMLViewer::Impl {
  HTMLViewer* owner;
  QPointer<QWebEngineView> view;
  QPointer<QWebEnginePage> page;
  bool loading = false;
  QUrl loading_url;
  QUrl begun_url;
  QUrl refused_url;

  // Raised from the event loop, as a failed load would be.
  void RaiseLater(int64_t code, const std::string& message) {
    if (!view) return;
    HTMLViewer* o = owner;
    QTimer::singleShot(0, view.data(), [o, code, message] { Dispatch([&] { o->Error.Raise(*o, code, message); }); });
  }
};

namespace {

class FilteringPage : public QWebEnginePage {
 public:
  FilteringPage(QWebEngineProfile* profile, QObject* parent, HTMLViewer::Impl* impl)
      : QWebEnginePage(profile, parent), impl_(impl) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
    if (!is_main_frame || IsWebURL(url)) return true;
    impl_->RaiseLater(HTMLViewer::kRefusedURLError, "The URL is not an http or https URL.");
    return false;
  }

 private:
  HTMLViewer::Impl* impl_;
};

}  // namespace

HTMLViewer::HTMLViewer() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

HTMLViewer::~HTMLViewer() {
  // The page's signals must not reach a viewer that is gone.
  if (impl_->page) impl_->page->disconnect();
  delete impl_->view.data();
}

QWidget* HTMLViewer::CreateWidget(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  auto* page = new FilteringPage(SharedProfile(), view, impl_.get());
  view->setPage(page);
  impl_->view = view;
  impl_->page = page;
  Impl* impl = impl_.get();

  QObject::connect(page, &QWebEnginePage::loadingChanged, view, [this, impl](const QWebEngineLoadingInfo& info) {
    Dispatch([&] {
      std::string url = Text(info.url());
      // The engine asks acceptNavigationRequest only for the schemes it
      // fetches itself; a main-frame load of any other scheme is stopped
      // here, before it is reported.
      if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && !IsWebURL(info.url())) {
        impl->refused_url = info.url();
        impl->page->triggerAction(QWebEnginePage::Stop);
        impl->RaiseLater(kRefusedURLError, "The URL is not an http or https URL.");
        return;
      }
      if (!impl->refused_url.isEmpty() && info.url() == impl->refused_url) return;
      switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
          impl->refused_url.clear();
          impl->loading = true;
          impl->loading_url = info.url();
          impl->begun_url = info.url();
          DocumentBegin.Raise(*this, url);
          break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
          impl->loading = false;
          DocumentComplete.Raise(*this, url);
          break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
          impl->loading = false;
          // An HTTP error status is a page like any other: it is shown as
          // sent. The engine's own network errors (an empty reply, a redirect
          // loop or to a refused scheme) have no page to show.
          if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            DocumentComplete.Raise(*this, url);
          else
            Error.Raise(*this, info.errorCode(), info.errorString().toStdString());
          break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
          impl->loading = false;
          break;
      }
    });
  });
  QObject::connect(page, &QWebEnginePage::loadProgress, view, [this, impl](int percent) {
    Dispatch([&] {
      std::string url = Text(impl->loading ? impl->loading_url : impl->page->url());
      DocumentProgressChanged.Raise(*this, url, percent);
    });
  });
  // Navigation inside the document (fragments, history API) begins no load
  // of its own but changes the document's URL.
  QObject::connect(page, &QWebEnginePage::urlChanged, view, [this, impl](const QUrl& url) {
    if (impl->loading || url == impl->begun_url || !IsWebURL(url)) return;
    Dispatch([&] {
      impl->begun_url = url;
      DocumentBegin.Raise(*this, Text(url));
    });
  });
  return view;
}

namespace {
// The engine drops a longer URL without starting a load or saying so.
constexpr size_t kMaxURLLength = 2 * 1024 * 1024;
}  // namespace

void HTMLViewer::LoadURL(const std::string& url) {
  QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  if (!IsWebURL(parsed)) {
    impl_->RaiseLater(kRefusedURLError, "The URL is not an http or https URL.");
    return;
  }
  if (parsed.toEncoded().size() > qsizetype(kMaxURLLength)) {
    impl_->RaiseLater(kRefusedURLError, "The URL is too long.");
    return;
  }
  if (impl_->page) impl_->page->load(parsed);
}

std::string HTMLViewer::URL() const {
  return impl_->page ? Text(impl_->page->url()) : std::string();
}

QWebEngineView* HTMLViewer::View() const { return impl_->view; }

namespace {

bool Act(QWebEnginePage* page, QWebEnginePage::WebAction action) {
  if (page) page->triggerAction(action);
  return true;
}

}  // namespace

bool HTMLViewer::_EditCut_Action() { return Act(impl_->page, QWebEnginePage::Cut); }
bool HTMLViewer::_EditCopy_Action() { return Act(impl_->page, QWebEnginePage::Copy); }
bool HTMLViewer::_EditPaste_Action() { return Act(impl_->page, QWebEnginePage::Paste); }
bool HTMLViewer::_EditSelectAll_Action() { return Act(impl_->page, QWebEnginePage::SelectAll); }
bool HTMLViewer::_EditClear_Action() {
  // The engine has no Delete action: the Delete key does the same to the
  // selection.
  if (impl_->view && impl_->view->focusProxy()) {
    QWidget* target = impl_->view->focusProxy();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  return true;
}

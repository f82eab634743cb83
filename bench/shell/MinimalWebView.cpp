// The baselines for the start-up benchmark: the least a Qt WebEngine program
// needs to show one page in a window of the content window's size. With
// --profile <folder> the page lives in a disk profile of its own, made as the
// client makes its profile (a named profile whose data stay in <folder>);
// without it, in the engine's off-the-record default profile.
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QWebEngineProfile* DiskProfile(const QString& folder) {
  // The client's folder is made with mode 0700 before the profile.
  if (::mkdir(folder.toLocal8Bit().constData(), 0700) != 0 && errno != EEXIST) return nullptr;
  QString app_name = QCoreApplication::applicationName(), org_name = QCoreApplication::organizationName();
  QCoreApplication::setOrganizationName(QStringLiteral("minimal"));
  QCoreApplication::setApplicationName(QStringLiteral("web"));
  auto* profile = new QWebEngineProfile(QStringLiteral("minimal"), QCoreApplication::instance());
  QCoreApplication::setApplicationName(app_name);
  QCoreApplication::setOrganizationName(org_name);
  profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
  profile->setCachePath(folder + QStringLiteral("/cache"));
  profile->setDownloadPath(folder + QStringLiteral("/downloads"));
  profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  return profile;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const char* folder = nullptr;
  const char* url = nullptr;
  if (argc == 4 && std::strcmp(argv[1], "--profile") == 0) {
    folder = argv[2];
    url = argv[3];
  } else if (argc == 2) {
    url = argv[1];
  } else {
    std::fprintf(stderr, "usage: %s [--profile <folder>] <url>\n", argv[0]);
    return 2;
  }
  QWebEngineView view;
  if (folder) {
    QWebEngineProfile* profile = DiskProfile(QString::fromLocal8Bit(folder));
    if (!profile) {
      std::fprintf(stderr, "%s: cannot make the folder %s\n", argv[0], folder);
      return 1;
    }
    view.setPage(new QWebEnginePage(profile, &view));
  }
  view.resize(1236, 768);
  view.show();
  view.load(QUrl(QString::fromUtf8(url)));
  return app.exec();
}

// The baseline for the start-up benchmark: the least a Qt WebEngine program
// needs to show one page in a window of the content window's size.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <url>\n", argv[0]);
    return 2;
  }
  QWebEngineView view;
  view.resize(1236, 768);
  view.show();
  view.load(QUrl(QString::fromUtf8(argv[1])));
  return app.exec();
}

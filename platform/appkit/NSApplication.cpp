/*
 * Gives the Objective-C run time an NSApplication class whose two methods are C++ functions: one
 * answers a shared object, the other shows a Qt About panel. RegisterApplicationClass installs
 * both, and messages then reach them through the run time. The panel is built from the bundle's
 * Info texts when first requested, and a global pointer lets later requests show it again.
 */
#include "platform/appkit/NSApplication.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <vector>

#include "platform/appkit/RuntimeClasses.h"
#include "platform/core/DebugLog.h"
#include "platform/framework/NativeMenu.h"

namespace AppKit {

namespace {

id g_shared_application = nullptr;
// Turns null by itself when the dialog is deleted, so a later request builds a new panel instead
// of touching a dead one.
QPointer<QDialog> g_about_panel;

id SharedApplication(id self, SEL) {
  // The class that receives the first message is the one instantiated; once made, the same object
  // answers later calls.
  if (!g_shared_application)
    g_shared_application = objc::Send<id>(objc::Send<id>(self, "alloc"), "init");  // kept for the process
  return g_shared_application;
}

QDialog* MakeAboutPanel() {
  std::string name = detail::ApplicationName();
  std::vector<std::string> lines;
  auto bundle_name = detail::InfoText("CFBundleName");
  if (bundle_name) lines.push_back(*bundle_name);
  auto short_version = detail::InfoText("CFBundleShortVersionString");
  auto version = detail::InfoText("CFBundleVersion");
  if (short_version || version) {
    // With short version 2.1 and version 340 the line is "Version 2.1 (340)"; with only the
    // latter, "Version (340)".
    std::string line = "Version";
    if (short_version) line += " " + *short_version;
    if (version) line += " (" + *version + ")";
    lines.push_back(line);
  }
  if (auto copyright = detail::InfoText("NSHumanReadableCopyright")) lines.push_back(*copyright);

  auto* panel = new QDialog();
  panel->setObjectName("AboutPanel");
  panel->setWindowTitle(QString::fromStdString("About " + name));
  panel->setModal(false);
  panel->setWindowModality(Qt::NonModal);
  TakeQuitShortcut(panel);  // the Quit shortcut works here as in any window
  // Wide enough for the window manager to show the whole title.
  panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(panel->windowTitle()) + 160);
  auto* layout = new QVBoxLayout(panel);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto* label = new QLabel(panel);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(lines[i]));
    label->setAlignment(Qt::AlignHCenter);
    if (i == 0 && bundle_name) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    layout->addWidget(label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, panel);
  // The Close button has the reject role, so it emits rejected; hiding keeps the panel for the
  // next request.
  QObject::connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::hide);
  layout->addWidget(buttons);
  // Nothing of it outlives the run.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, panel, &QObject::deleteLater);
  return panel;
}

// The options are not read: the system always passes an empty dictionary,
// and nil is treated the same way.
void OrderFrontStandardAboutPanel(id, SEL, id) {
  try {
    if (!QCoreApplication::instance()) return;
    if (!g_about_panel) g_about_panel = MakeAboutPanel();
    g_about_panel->show();  // never exec(): the menu handler returns at once
    g_about_panel->raise();
    g_about_panel->activateWindow();
  } catch (const std::exception& e) {
    DebugLog(std::string("The About panel could not be shown: ") + e.what());
  }
}

}  // namespace

void RegisterApplicationClass() {
  Class cls = detail::MakeClass("NSApplication");
  if (!cls) return;
  // The type string must match the function: an object result, then self and the selector.
  detail::AddClassMethod(cls, "sharedApplication", reinterpret_cast<objc::IMP>(&SharedApplication), "@@:");
  detail::AddInstanceMethod(cls, "orderFrontStandardAboutPanelWithOptions:",
                            reinterpret_cast<objc::IMP>(&OrderFrontStandardAboutPanel), "v@:@");
}

}  // namespace AppKit

/*
 * Gives the update tests a way to the framework beside the wrappers under test: classes are looked
 * up by name and objects reached by message. A path leads to a bundle, the bundle to a class and
 * the class to its shared updater, looked up anew on each call. Feed text is assembled as plain
 * strings for a test server to return. Alerts are found among Qt's top-level widgets, so a
 * QApplication must exist first.
 */
#include "tests/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/App.h"
#include "tests/support/EventLoop.h"

extern "C" Class objc_lookUpClass(const char* name);

namespace updatetest {

using objc::Send;

Class ClassNamed(const char* name) { return objc_lookUpClass(name); }

std::string MainBundlePath() {
  return Text(Send<id>(Send<id>(ClassNamed("NSBundle"), "mainBundle"), "bundlePath"));
}

// Spelled out by hand, so that tests compare the module's own folder lookup with a fixed
// expectation.
std::string OwnFrameworkPath() { return MainBundlePath() + "/PrivateFrameworks/Sparkle.framework"; }

id BundleAt(const std::string& path) { return Send<id>(ClassNamed("NSBundle"), "bundleWithPath:", String(path)); }

Class ClassInBundle(const std::string& bundle_path, const char* name) {
  return Send<Class>(BundleAt(bundle_path), "classNamed:", String(name));
}

id SharedUpdaterAt(const std::string& bundle_path) {
  return Send<id>(ClassInBundle(bundle_path, "SUUpdater"), "sharedUpdater");
}

std::string PathOf(const Foundation::Ref<Foundation::NSBundle>& bundle) {
  // A Nil reference has no wrapper to ask for its object, hence the check before the call.
  return bundle ? Text(Send<id>(bundle->Operator_Convert(), "bundlePath")) : std::string();
}

id String(const std::string& text) {
  return Send<id>(ClassNamed("NSString"), "stringWithUTF8String:", text.c_str());
}

std::string Text(id string) { return objc::Utf8Of(string); }

id URL(const std::string& text) { return Send<id>(ClassNamed("NSURL"), "URLWithString:", String(text)); }

objc::NSUInteger RetainCount(id object) { return Send<objc::NSUInteger>(object, "retainCount"); }

std::string Feed(const std::vector<std::string>& items) {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
      "<channel><title>Updates</title>\n";
  // Items go in verbatim; special characters such as & must already be escaped by the caller.
  for (const auto& item : items) feed += item + "\n";
  return feed + "</channel></rss>\n";
}

std::string Item(const std::string& version, const std::string& short_version, const std::string& link) {
  std::string item = "<item><title>Release</title>";
  if (!link.empty()) item += "<link>" + link + "</link>";
  // The tag stays open here so that the version attributes can follow; the return line closes it.
  // Item("1.5.0", "1.5") yields sparkle:version="1.5.0" and sparkle:shortVersionString="1.5", with
  // no link element.
  item += "<enclosure url=\"https://downloads.example.invalid/app.tar.gz\" length=\"10\" type=\"application/octet-stream\"";
  if (!version.empty()) item += " sparkle:version=\"" + version + "\"";
  if (!short_version.empty()) item += " sparkle:shortVersionString=\"" + short_version + "\"";
  return item + "/></item>";
}

std::vector<QMessageBox*> Alerts() {
  std::vector<QMessageBox*> alerts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    // A closed box can remain a top-level widget until it is deleted, so visibility is checked as
    // well as the name.
    if (box && box->objectName() == "UpdateAlert" && box->isVisible()) alerts.push_back(box);
  }
  return alerts;
}

QMessageBox* Alert() {
  auto alerts = Alerts();
  // Two or more alerts also give nullptr, so a duplicate fails a test instead of passing
  // unnoticed.
  return alerts.size() == 1 ? alerts.front() : nullptr;
}

void CloseAlerts() {
  for (QMessageBox* box : Alerts()) box->close();
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "AboutPanel") widget->close();
  // Lets events posted by the closing run before the caller goes on.
  testloop::Spin(20);
}

void ExpectComponentMissingAlert(std::vector<std::string>& log) {
  const std::string missing = "Updates cannot be checked: the update component is missing or damaged.";
  log.clear();
  EXPECT_TRUE(App::Instance()->HandleMenuItem("EditCheckForUpdates"));
  // Nothing is waited for: the alert must already be up when the menu command returns.
  QMessageBox* alert = Alert();
  // A failed ASSERT leaves only this function; the calling test carries on.
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->property("kind").toString(), "error");
  EXPECT_EQ(alert->windowTitle().toStdString(), "Update Error");
  EXPECT_EQ(alert->text().toStdString(), missing);
  EXPECT_EQ(log, std::vector<std::string>{"Software update: error: " + missing});
}

}  // namespace updatetest

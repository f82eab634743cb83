// What the update tests share: the test bundle's own stand-in framework,
// Cocoa values made and read by message, feeds, and the update alert.
#pragma once

#include <QMessageBox>
#include <string>
#include <vector>

#include "foundation/NSBundle.h"
#include "platform/objc/Messaging.h"

namespace updatetest {

// The folder of the bundle this test program runs from (GNUstep's main bundle).
std::string MainBundlePath();
// <main bundle>/PrivateFrameworks/Sparkle.framework
std::string OwnFrameworkPath();

Class ClassNamed(const char* name);  // nullptr when absent
// [NSBundle bundleWithPath:]; nil when there is no bundle.
id BundleAt(const std::string& path);
// [[NSBundle bundleWithPath:] classNamed:], which loads the code.
Class ClassInBundle(const std::string& bundle_path, const char* name);
// [SUUpdater sharedUpdater] of the framework at the path.
id SharedUpdaterAt(const std::string& bundle_path);
// The bundle's folder; "" for Nil.
std::string PathOf(const Foundation::Ref<Foundation::NSBundle>& bundle);

id String(const std::string& text);  // autoreleased
std::string Text(id string);
id URL(const std::string& text);     // [NSURL URLWithString:]; nil when refused
objc::NSUInteger RetainCount(id object);

// An RSS 2.0 feed around the items' XML.
std::string Feed(const std::vector<std::string>& items);
// One item with an enclosure carrying the versions ("" leaves one out).
std::string Item(const std::string& version, const std::string& short_version = "",
                 const std::string& link = "");

// The visible update alerts.
std::vector<QMessageBox*> Alerts();
QMessageBox* Alert();  // the one visible alert, or nullptr
// Closes the update alerts and the About panel.
void CloseAlerts();

// Check For Updates, as the menu gives it, where the updater cannot be made:
// the error alert and its one log line (the log is cleared first).
void ExpectComponentMissingAlert(std::vector<std::string>& log);

}  // namespace updatetest

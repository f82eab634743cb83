// The wizard tests' fixture: the real App after the early start-up steps,
// an empty private data home, the fake service and a page server.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeService.h"
#include "WizardScript.h"
#include "platform/framework/Application.h"
#include "platform/framework/net/HTTPSocket.h"
#include "registration/RegisterSetupWindow.h"
#include "registration/RegistrationService.h"
#include "tests/app/ShellTestSupport.h"

namespace wizard_test {

class WizardFixture : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Framework::ResetRequestedExitCode();
    service = std::make_unique<fake::FakeService>();
    RegistrationService::SetBaseURLForTesting(service->BaseURL());
  }
  void TearDown() override {
    CloseAllWindows();
    Framework::ResetRequestedExitCode();
    RegistrationService::SetBaseURLForTesting("");
    HTTPSocket::SetTimeoutForTesting(std::chrono::seconds(60));
    service.reset();
    ShellTest::TearDown();
  }
  std::string URL(const std::string& path) const { return service->BaseURL() + path; }
  std::string StatusLine(const std::string& path, int status) const {
    return RegistrationService::StatusLine(URL(path), status);
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& r : service->Requests()) paths.push_back(r.method + " " + r.path);
    return paths;
  }
  // Starts the log afresh for the checks that follow; the lines so far
  // still count for ExpectNotLogged.
  void ClearLog() {
    earlier_log_.insert(earlier_log_.end(), log_.begin(), log_.end());
    log_.clear();
  }
  // No line logged in the test holds the text.
  void ExpectNotLogged(const std::string& text) const {
    for (const auto* lines : {&earlier_log_, &log_})
      for (const auto& line : *lines) EXPECT_EQ(line.find(text), std::string::npos) << line;
  }
  std::vector<std::string> earlier_log_;

  std::unique_ptr<fake::FakeService> service;
};

}  // namespace wizard_test

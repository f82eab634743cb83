// The sheet reporting a failed pods request: the service's status, error
// code and request id under a fixed message, or a message of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/LogoBugCanvas.h"
#include "app/SheetWindow.h"

class RegisterErrorWindow : public SheetWindow {
 public:
  virtual PushButton* OKPushButton() const;
  virtual Label* StatusCodeLabel() const;
  virtual Label* ErrorCodeLabel() const;
  virtual Label* RequestIdLabel() const;
  virtual Label* StatusCodeValue() const;
  virtual Label* ErrorCodeValue() const;
  virtual TextField* RequestIDValue() const;
  Label* ErrorText() const;
  LogoBugCanvas* LogoBugCanvas1() const;

 protected:
  friend class Window;
  // The answer form; an error code of 0 means none. A Nil parent raises
  // NilObjectException and nothing is built.
  RegisterErrorWindow(int64_t status, int64_t error_code, const std::string& request_id, Window* parent);
  // The message form: the message replaces the fixed one, the rows hide.
  RegisterErrorWindow(const std::string& message, Window* parent);

  void Layout() override;
  void CreateControls() override;
  virtual void _CreateControls0();
  virtual void OKPushButton_Action(PushButton& button);
  void Event_Open() override;

 private:
  struct Answer {
    int64_t status;
    int64_t error_code;
    std::string request_id;
  };
  std::optional<Answer> answer_;
  std::string message_;
};

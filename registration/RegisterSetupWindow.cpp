/*
 * Runs a registration wizard whose PagePanel1 value is its state: 0 chooses the method, 1 takes a
 * user name and password, 2 a pod and description, 3 a code. Page 1 posts the credentials, and a
 * 200 answer fills the pods menu and moves on to page 2. Pages 2 and 3 each open a RegisterWindow
 * sheet, and the button that ends it arrives in DialogDismissed. The socket member holds the
 * latest pods request and is dropped when the user leaves page 1 backwards or the wizard closes.
 * Event_Close reads doNotQuitOnClose, so that flag must be set before Close.
 */
#include "registration/RegisterSetupWindow.h"

#include "app/App.h"
#include "app/GameWindow.h"
#include "app/Lookup.h"
#include "app/Pictures.h"
#include "app/QLXEntryPoint.h"
#include "platform/core/DebugLog.h"
#include "platform/core/UTF8.h"
#include "platform/framework/net/JSON.h"
#include "registration/CredsUserNamePasswordErrorWindow.h"
#include "registration/RegisterErrorWindow.h"
#include "registration/RegisterWindow.h"
#include "registration/RegistrationMethodRadioButton.h"
#include "registration/RegistrationService.h"
#include "registration/SetupWindowDescriptionTextField.h"
#include "registration/SetupWindowTextField.h"

using namespace RegistrationService;

std::shared_ptr<RegisterSetupWindow> RegisterSetupWindow::Instance() {
  // A wizard that is already open is handed back as it stands, with its page and typed texts; a
  // new one is made only when none is found.
  if (auto open = Window::FindOpen<RegisterSetupWindow>()) return open;
  return Window::New<RegisterSetupWindow>();
}

// ---- controls

#define LUMETRA_CONTROL(Type, Name) \
  Type* RegisterSetupWindow::Name() const { return RequiredControl<Type>(*this, #Name); }
// Each getter's name doubles as the text its control is looked up by, odd spellings such as
// PsshButton included, so changing a name here alone breaks the lookup.
LUMETRA_CONTROL(Canvas, WindowLogoCanvas)
LUMETRA_CONTROL(PagePanel, PagePanel1)
LUMETRA_CONTROL(SetupWindowTextField, CredsAdminUserNameField)
LUMETRA_CONTROL(SetupWindowTextField, CredsPasswordField)
LUMETRA_CONTROL(Label, CredsRegisterThisLabel)
LUMETRA_CONTROL(Label, CredsAdminUserNameLabel)
LUMETRA_CONTROL(Label, CredsPasswordLabel)
LUMETRA_CONTROL(PushButton, CredsNextPushButton)
LUMETRA_CONTROL(Label, CredsAdminUserNameMissingLabel)
LUMETRA_CONTROL(Label, CredsPasswordMissingLabel)
LUMETRA_CONTROL(Label, PodsAssignDeviceToAPodLabel)
LUMETRA_CONTROL(PopupMenu, PodsAvailablePodsMenu)
LUMETRA_CONTROL(Label, CredsDeviceDescriptionLabel)
LUMETRA_CONTROL(SetupWindowDescriptionTextField, CredsDeviceDescriptionTextField)
LUMETRA_CONTROL(Label, CredsDeviceDescriptionMissingLabel)
LUMETRA_CONTROL(Label, PodsAvailablePodsLabel)
LUMETRA_CONTROL(PushButton, CredsRegisterPushButton)
LUMETRA_CONTROL(Label, PodsPodMissingLabel)
LUMETRA_CONTROL(PushButton, PodsBackToCredsPushButton)
LUMETRA_CONTROL(PushButton, CodeRegisterPushButton)
LUMETRA_CONTROL(SetupWindowTextField, CodeField)
LUMETRA_CONTROL(Label, CodeMissingErrorLabel)
LUMETRA_CONTROL(Label, HomeHowWouldYouLikeToRegisterThisLabel)
LUMETRA_CONTROL(Label, HomeCodeRegRadioButtonLabel)
LUMETRA_CONTROL(Label, HomeCredsRegRadioButtonLabel)
LUMETRA_CONTROL(PushButton, HomeGoToRegistrationMethodPanelPsshButton)
LUMETRA_CONTROL(PushButton, CredsBackToSelectRegistrationMethod)
LUMETRA_CONTROL(PushButton, CodeBackToSelectRegistrationMethod)
LUMETRA_CONTROL(Label, CodeRegisterThisLabel)
#undef LUMETRA_CONTROL

RadioButton* RegisterSetupWindow::RegistrationMethodRadioButton(int64_t index) const {
  // The leading :: is needed because this method has the same name as the class and hides it
  // inside RegisterSetupWindow. The index picks one member of the set: 0 for the code, 1 for the
  // credentials.
  RadioButton* member = Control<::RegistrationMethodRadioButton>("RegistrationMethodRadioButton", index);
  if (!member)
    throw NilObjectException("The window has no RegistrationMethodRadioButton " + std::to_string(index) + ".");
  return member;
}

// ---- construction

void RegisterSetupWindow::Layout() {
  // These factories go in before the base Layout runs, so that controls of the three kinds are
  // made as the subclasses that the getters and the handlers' casts expect.
  RegisterControlKind("SetupWindowTextField", [] { return std::make_unique<SetupWindowTextField>(); });
  RegisterControlKind("SetupWindowDescriptionTextField",
                      [] { return std::make_unique<SetupWindowDescriptionTextField>(); });
  RegisterControlKind("RegistrationMethodRadioButton", [] { return std::make_unique<::RegistrationMethodRadioButton>(); });
  Window::Layout();
}

void RegisterSetupWindow::CreateControls() {
  Window::CreateControls();
  // The Open event passes its sender as a plain control. The cast down holds because this handler
  // is attached to a Canvas and nothing else; the casts below rest on the same rule, so a handler
  // must not be moved to a control of another type.
  WindowLogoCanvas()->Open.AddHandler([this](::Control& c) { WindowLogoCanvas_Open(static_cast<Canvas&>(c)); });
  PagePanel1()->Change.AddHandler([this](PagePanel& p) { PagePanel1_Change(p); });
  CredsAdminUserNameField()->GotFocus.AddHandler(
      [this](TextField& f) { CredsAdminUserNameField_GotFocus(static_cast<SetupWindowTextField&>(f)); });
  CredsPasswordField()->GotFocus.AddHandler(
      [this](TextField& f) { CredsPasswordField_GotFocus(static_cast<SetupWindowTextField&>(f)); });
  CredsRegisterThisLabel()->Open.AddHandler([this](::Control& c) { CredsRegisterThisLabel_Open(static_cast<Label&>(c)); });
  CredsNextPushButton()->Action.AddHandler([this](PushButton& b) { CredsNextPushButton_Action(b); });
  PodsAssignDeviceToAPodLabel()->Open.AddHandler(
      [this](::Control& c) { PodsAssignDeviceToAPodLabel_Open(static_cast<Label&>(c)); });
  CredsDeviceDescriptionTextField()->GotFocus.AddHandler([this](TextField& f) {
    CredsDeviceDescriptionTextField_GotFocus(static_cast<SetupWindowDescriptionTextField&>(f));
  });
  CredsRegisterPushButton()->Action.AddHandler([this](PushButton& b) { CredsRegisterPushButton_Action(b); });
  PodsBackToCredsPushButton()->Action.AddHandler([this](PushButton& b) { PodsBackToCredsPushButton_Action(b); });
  CodeRegisterPushButton()->Action.AddHandler([this](PushButton& b) { CodeRegisterPushButton_Action(b); });
  CodeField()->GotFocus.AddHandler([this](TextField& f) { CodeField_GotFocus(static_cast<SetupWindowTextField&>(f)); });
  HomeHowWouldYouLikeToRegisterThisLabel()->Open.AddHandler(
      [this](::Control& c) { HomeHowWouldYouLikeToRegisterThisLabel_Open(static_cast<Label&>(c)); });
  HomeCodeRegRadioButtonLabel()->MouseUp.AddHandler(
      [this](Label& l, int64_t x, int64_t y) { HomeCodeRegRadioButtonLabel_MouseUp(l, x, y); });
  HomeCodeRegRadioButtonLabel()->MouseDown.AddHandler(
      [this](Label& l, int64_t x, int64_t y) { return HomeCodeRegRadioButtonLabel_MouseDown(l, x, y); });
  HomeCredsRegRadioButtonLabel()->MouseUp.AddHandler(
      [this](Label& l, int64_t x, int64_t y) { HomeCredsRegRadioButtonLabel_MouseUp(l, x, y); });
  HomeCredsRegRadioButtonLabel()->MouseDown.AddHandler(
      [this](Label& l, int64_t x, int64_t y) { return HomeCredsRegRadioButtonLabel_MouseDown(l, x, y); });
  HomeGoToRegistrationMethodPanelPsshButton()->Action.AddHandler(
      [this](PushButton& b) { HomeGoToRegistrationMethodPanelPsshButton_Action(b); });
  CredsBackToSelectRegistrationMethod()->Action.AddHandler(
      [this](PushButton& b) { CredsBackToSelectRegistrationMethod_Action(b); });
  CodeBackToSelectRegistrationMethod()->Action.AddHandler(
      [this](PushButton& b) { CodeBackToSelectRegistrationMethod_Action(b); });
  CodeRegisterThisLabel()->Open.AddHandler([this](::Control& c) { CodeRegisterThisLabel_Open(static_cast<Label&>(c)); });
}

// ---- titles and logo

namespace {

// Builds a label's text from pieces. The first replaces whatever the label held and the others are
// appended, so "Register this ", "Mac" and " with a Registration Code" become one sentence. An
// empty list would leave the text alone and just redraw.
void SetLabelText(Label& label, std::initializer_list<const char*> pieces) {
  bool first = true;
  for (const char* piece : pieces) {
    label.SetText(first ? std::string(piece) : label.Text() + piece);
    first = false;
  }
  label.Invalidate();
}

// Shows a field's mark when the field is missing, hides it otherwise.
bool ShowMissing(Label& mark, bool missing) {
  // The flag is handed back so that a caller can set the mark and test the field in one
  // expression.
  mark.SetVisible(missing);
  return missing;
}

}  // namespace

void RegisterSetupWindow::WindowLogoCanvas_Open(Canvas& canvas) { canvas.SetBackdrop(qlxlogo()); }

void RegisterSetupWindow::HomeHowWouldYouLikeToRegisterThisLabel_Open(Label& label) {
  SetLabelText(label, {"How Would You Like to Register This ", "Mac", "?"});
}
void RegisterSetupWindow::CredsRegisterThisLabel_Open(Label& label) {
  SetLabelText(label, {"Register this ", "Mac", " with a Username and Password"});
}
void RegisterSetupWindow::PodsAssignDeviceToAPodLabel_Open(Label& label) {
  SetLabelText(label, {"Assign this Mac to a Pod"});
}
void RegisterSetupWindow::CodeRegisterThisLabel_Open(Label& label) {
  SetLabelText(label, {"Register this ", "Mac", " with a Registration Code"});
}

// ---- page 0

bool RegisterSetupWindow::HomeCodeRegRadioButtonLabel_MouseDown(Label&, int64_t, int64_t) { return true; }
// A click on the text selects the radio button beside it, as a click on the button itself would;
// the page changes later, in HomeGoToRegistrationMethodPanelPsshButton_Action.
void RegisterSetupWindow::HomeCodeRegRadioButtonLabel_MouseUp(Label&, int64_t, int64_t) {
  RegistrationMethodRadioButton(0)->SetValue(true);
}
bool RegisterSetupWindow::HomeCredsRegRadioButtonLabel_MouseDown(Label&, int64_t, int64_t) { return true; }
void RegisterSetupWindow::HomeCredsRegRadioButtonLabel_MouseUp(Label&, int64_t, int64_t) {
  RegistrationMethodRadioButton(1)->SetValue(true);
}

void RegisterSetupWindow::HomeGoToRegistrationMethodPanelPsshButton_Action(PushButton&) {
  // Only button 1 is asked, so page 3, the code, is also where the user lands if neither button is
  // selected.
  PagePanel1()->SetValue(RegistrationMethodRadioButton(1)->Value() ? 1 : 3);
}

// ---- page 1

void RegisterSetupWindow::CredsBackToSelectRegistrationMethod_Action(PushButton&) {
  // A pods answer arriving later would act on another page.
  socket.reset();
  PagePanel1()->SetValue(0);
}

void RegisterSetupWindow::CredsNextPushButton_Action(PushButton&) {
  bool missing = ShowMissing(*CredsAdminUserNameMissingLabel(), CredsAdminUserNameField()->Text().empty());
  // The |= evaluates its right side even when the name is already missing, where || would skip it,
  // so both marks are brought up to date. With an empty name and a filled password, the first mark
  // shows, the second hides, and nothing is sent. Only an empty text counts as missing; a single
  // space passes.
  missing |= ShowMissing(*CredsPasswordMissingLabel(), CredsPasswordField()->Text().empty());
  if (missing) return;
  GetPods(CredsAdminUserNameField()->Text(), CredsPasswordField()->Text());
}

void RegisterSetupWindow::CredsAdminUserNameField_GotFocus(SetupWindowTextField&) { hideCredsMissingDataLabels(); }
void RegisterSetupWindow::CredsPasswordField_GotFocus(SetupWindowTextField&) { hideCredsMissingDataLabels(); }

// ---- page 2

void RegisterSetupWindow::PodsBackToCredsPushButton_Action(PushButton&) { PagePanel1()->SetValue(1); }

void RegisterSetupWindow::CredsDeviceDescriptionTextField_GotFocus(SetupWindowDescriptionTextField&) {
  hideCredsMissingDataLabels();
}

void RegisterSetupWindow::CredsRegisterPushButton_Action(PushButton&) {
  // A ListIndex of -1 means that no pod is chosen. This test must come before RowTag below, which
  // needs a real row.
  bool missing = ShowMissing(*PodsPodMissingLabel(), PodsAvailablePodsMenu()->ListIndex() == -1);
  missing |= ShowMissing(*CredsDeviceDescriptionMissingLabel(), CredsDeviceDescriptionTextField()->Text().empty());
  if (missing) return;
  PopupMenu* menu = PodsAvailablePodsMenu();
  // The tag is the pod's zkpod_sn, put there by GetPodsHandlePageReceived. The row's text is never
  // used to identify the pod, so two pods of the same name stay distinct.
  int64_t serial = menu->RowTag(menu->ListIndex());
  std::string description = CredsDeviceDescriptionTextField()->Text();
  ShowRegisterSheet(Window::New<RegisterWindow>(serial, description, static_cast<Window*>(this)));
}

// ---- page 3

void RegisterSetupWindow::CodeBackToSelectRegistrationMethod_Action(PushButton&) { PagePanel1()->SetValue(0); }

void RegisterSetupWindow::CodeRegisterPushButton_Action(PushButton&) {
  if (ShowMissing(*CodeMissingErrorLabel(), CodeField()->Text().empty())) return;
  std::string code = CodeField()->Text();
  // The constructor without a serial and description selects registration by code; page 2 uses the
  // other one.
  ShowRegisterSheet(Window::New<RegisterWindow>(code, static_cast<Window*>(this)));
}

void RegisterSetupWindow::CodeField_GotFocus(SetupWindowTextField&) { hideCodeMissingDataLabels(); }

// ---- pages and marks

void RegisterSetupWindow::PagePanel1_Change(PagePanel& panel) {
  // The marks go first, so a page never opens with complaints left from an earlier visit to it.
  // The code that switches pages sets the panel's value and leaves this and the focus to the
  // Change event.
  hideCodeMissingDataLabels();
  hideCredsMissingDataLabels();
  if (panel.Value() == 3)
    CodeField()->SetFocus();
  else if (panel.Value() == 1)
    CredsAdminUserNameField()->SetFocus();
}

void RegisterSetupWindow::hideCodeMissingDataLabels() { CodeMissingErrorLabel()->SetVisible(false); }

void RegisterSetupWindow::hideCredsMissingDataLabels() {
  CredsPasswordMissingLabel()->SetVisible(false);
  CredsAdminUserNameMissingLabel()->SetVisible(false);
}

// ---- the registering sheet and the way out

void RegisterSetupWindow::ShowRegisterSheet(std::shared_ptr<RegisterWindow> sheet) {
  // Play or Quit closes the wizard while the sheet's wait is under way.
  auto self = WeakSelf().lock();
  // Bound before the sheet is shown, because ShowModalWithin waits for the sheet and a handler
  // added after it would come too late for the button.
  sheet->DialogDismissed.AddHandler([this](RegisterWindow& s, PushButton& b) { DialogDismissed(s, b); });
  sheet->ShowModalWithin(*this);
}

void RegisterSetupWindow::DialogDismissed(RegisterWindow& sheet, PushButton& button) {
  // Buttons are told apart by address, not by caption. Cancel leaves the wizard open on its page
  // with the entries intact, ready for another try.
  if (&button == sheet.CancelPushButton()) return;
  if (&button == sheet.QuitPushButton()) {
    // Cleared before Close, since Event_Close reads it to decide whether the application ends with
    // the wizard.
    doNotQuitOnClose = false;
    Close();
    return;
  }
  if (&button == sheet.PlayPushButton()) {
    auto window = Window::New<GameWindow>();
    window->Show();
    // The value stored by StoreEntryPoint when the service answered 201; it is read back from the
    // store, not passed along by the sheet.
    std::string entry_point = QLXEntryPoint::Value();
    window->LoadURL(entry_point);
    // The game window now carries the application on, so closing the wizard must not quit it.
    doNotQuitOnClose = true;
    Close();
  }
}

// Closing the wizard ends the application with code 0 unless doNotQuitOnClose is set, as it is
// after Play. Without an Application instance there is nothing to quit.
void RegisterSetupWindow::Event_Close() {
  // No pods answer may act on a closed wizard.
  socket.reset();
  if (!doNotQuitOnClose)
    if (Application* app = Application::Instance()) app->Quit(0);
}

void RegisterSetupWindow::Event_Open() {}

// ---- the pods request

void RegisterSetupWindow::GetPods(const std::string& username, const std::string& password) {
  // The request before is aborted: only the latest one is answered.
  socket = std::make_unique<HTTPSocket>();
  // Both events are bound before PostJSON below, so neither outcome can arrive unheard. The
  // lambdas hold a bare this, which is why Event_Close has to drop the socket.
  socket->PageReceived.AddHandler([this](HTTPSocket& s, const std::string& url, int64_t status,
                                         const std::optional<std::string>& body) {
    GetPodsHandlePageReceived(s, url, status, body);
  });
  socket->Error.AddHandler([this](HTTPSocket& s, const RuntimeException& failure) { GetPodsHandleError(s, failure); });
  JSONObject credentials;
  credentials.Set("username", JSONValue(username));
  credentials.Set("password", JSONValue(password));
  PostJSON(*socket, kPodsPath, credentials);
}

namespace {

// One row of the pods menu while the answer is still being read: the name becomes its text, the
// serial its tag.
struct Pod {
  std::string name;
  int64_t serial;
};

}  // namespace

void RegisterSetupWindow::GetPodsHandlePageReceived(HTTPSocket& request, const std::string& url, int64_t status,
                                                    const std::optional<std::string>& body) {
  // A sheet shown below waits in a nested loop: the wizard stays alive
  // until this handler is done, whatever closes it meanwhile.
  auto self = WeakSelf().lock();
  DebugLog(StatusLine(url, status));
  std::vector<Pod> pods;
  // Stays 0 when the answer names no code, and RegisterErrorWindow then leaves that field blank.
  int64_t error_code = 0;
  try {
    // Bad bytes are not bad JSON: only text that does not parse is logged.
    JSONObject answer;
    // Without a body, or with one that is not JSON, the answer stays an empty object and the
    // status decides alone: a 500 with no body still gets the sheet with its status.
    if (body) {
      std::string text = DecodeUTF8(*body);
      std::optional<JSONValue> value;
      try {
        value = ParseJSON(text);
      } catch (const InvalidJSONException&) {
        DebugLog(kInvalidPodsJSONLine);
      }
      if (value) answer = value->AsObject();
    }
    if (status == 200) {
      // Every pod is read before the menu changes.
      for (const JSONValue& element : answer.Value("pods").AsArray()) {
        const JSONObject& pod = element.AsObject();
        // If the third pod of five cannot be read, the exception leaves the loop here and the menu
        // keeps its former rows.
        pods.push_back({pod.Value("name").AsString(), pod.Value("zkpod_sn").AsInt64()});
      }
    } else if (status != 401 && answer.HasKey("error_code")) {
      // A 401 is left out because its sheet shows no code. If the code cannot be read as an
      // integer, the exception leads to GetPodsHandleError, and its message replaces the status.
      error_code = answer.Value("error_code").AsInt64();
    }
  } catch (const RuntimeException& e) {
    // The service refused the account whatever else the answer holds.
    if (status != 401) {
      // This shows a sheet of its own, so the return is needed to keep a second one from
      // following. A 401 falls through instead and gets the account sheet.
      GetPodsHandleError(request, e);
      return;
    }
  }
  if (status == 200) {
    PopupMenu* menu = PodsAvailablePodsMenu();
    // Going back and pressing Next again brings a new list, which would otherwise be added below
    // the old one.
    menu->RemoveAllRows();
    for (const Pod& pod : pods) {
      menu->AddRow(pod.name);
      // The new row is the last one, so its index is the count less one: after the third pod,
      // ListCount is 3 and the tag goes to row 2.
      menu->SetRowTag(menu->ListCount() - 1, pod.serial);
    }
    PagePanel1()->SetValue(2);
    return;
  }
  if (status == 401) {
    auto sheet = Window::New<CredsUserNamePasswordErrorWindow>();
    sheet->ShowWithin(*this);
    return;
  }
  // Read before the sheet is shown: while that waits, closing the wizard resets the socket, and
  // the request may be gone afterwards.
  std::string request_id = request.ResponseHeader("X-Request-Id");
  auto sheet = Window::New<RegisterErrorWindow>(status, error_code, request_id, static_cast<Window*>(this));
  sheet->ShowModalWithin(*this);
}

void RegisterSetupWindow::GetPodsHandleError(HTTPSocket&, const RuntimeException& failure) {
  // Holds the wizard for the same reason as in GetPodsHandlePageReceived. It is needed here as
  // well, since the socket's Error event calls this method directly.
  auto self = WeakSelf().lock();
  std::string message = kNetworkErrorText;
  // The same choice of text as in RegisterController::HandleRegisterError, but the outcome is a
  // sheet, and the wizard stays on its page for another try.
  if (dynamic_cast<const NetException*>(&failure)) message = failure.Message();
  auto sheet = Window::New<RegisterErrorWindow>(message, static_cast<Window*>(this));
  sheet->ShowModalWithin(*this);
}

// Page panels, radio-button groups and sets, text fields, pop-up menus.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "FrameworkTestSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Window.h"

namespace {

class FormWindow : public Window {
 public:
  FormWindow() : Window("FrameworkTestForm") {}
};

class FormControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { w = Window::New<FormWindow>(); }
  void TearDown() override {
    w->Close();
    w.reset();
    Pump(10);
  }
  bool Shown(const std::string& name) const { return !w->FindControl(name)->NativeWidget()->isHidden(); }
  std::shared_ptr<FormWindow> w;
};

TEST_F(FormControlsTest, APagePanelShowsTheControlsOfItsCurrentPage) {
  auto* pages = w->Control<PagePanel>("Pages");
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Value(), 0);
  EXPECT_TRUE(Shown("NameField"));
  EXPECT_FALSE(Shown("Pods"));
  EXPECT_TRUE(w->Control<PopupMenu>("Pods")->Visible()) << "its own setting stays";
  int changes = 0;
  pages->Change.AddHandler([&](PagePanel&) { ++changes; });
  pages->SetValue(1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(Shown("NameField"));
  EXPECT_FALSE(Shown("Method"));
  EXPECT_TRUE(Shown("Pods"));
  EXPECT_TRUE(Shown("Wheel"));
  EXPECT_TRUE(Shown("Alone")) << "a control on the window itself";
  EXPECT_THROW(pages->SetValue(2), OutOfBoundsException);
  EXPECT_THROW(pages->SetValue(-1), OutOfBoundsException);
  EXPECT_EQ(pages->Value(), 1);
}

TEST_F(FormControlsTest, RadioButtonsOfOneParentAreExclusiveAndSetsAreFoundByIndex) {
  auto* first = w->Control<RadioButton>("Method", 0);
  auto* second = w->Control<RadioButton>("Method", 1);
  auto* alone = w->Control<RadioButton>("Alone");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Top(), 120);
  EXPECT_EQ(second->Top(), 150);
  EXPECT_EQ(w->Control<RadioButton>("Method", 2), nullptr);
  EXPECT_TRUE(first->Value());
  EXPECT_FALSE(second->Value());

  int actions = 0;
  second->Action.AddHandler([&](RadioButton&) { ++actions; });
  QTest::mouseClick(second->NativeWidget(), Qt::LeftButton);
  EXPECT_TRUE(second->Value());
  EXPECT_FALSE(first->Value());
  EXPECT_TRUE(alone->Value()) << "another parent is another group";
  EXPECT_EQ(actions, 1);
  QTest::mouseClick(second->NativeWidget(), Qt::LeftButton);
  EXPECT_TRUE(second->Value()) << "clicking the selected button keeps it selected";

  first->SetValue(true);
  EXPECT_FALSE(second->Value());
  EXPECT_EQ(actions, 2);
}

TEST_F(FormControlsTest, TextFieldsCarryCueTextMaskingAndEvents) {
  auto* name = w->Control<TextField>("NameField");
  auto* secret = w->Control<TextField>("SecretField");
  EXPECT_EQ(name->CueText(), " e.g. Bill's iMac");
  EXPECT_EQ(name->TextColor(), 0x555555u);
  EXPECT_FALSE(name->Password());
  EXPECT_TRUE(secret->Password());
  EXPECT_EQ(static_cast<QLineEdit*>(secret->NativeWidget())->echoMode(), QLineEdit::Password);

  int changes = 0, focus = 0;
  name->TextChange.AddHandler([&](TextField&) { ++changes; });
  name->GotFocus.AddHandler([&](TextField&) { ++focus; });
  name->SetText("Desk");
  EXPECT_EQ(name->Text(), "Desk");
  EXPECT_EQ(changes, 1);
  name->SetTextSize(16);
  EXPECT_EQ(name->TextSize(), 16);

  w->NativeWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->NativeWidget()));
  name->NativeWidget()->setFocus();
  EXPECT_EQ(focus, 1);
  QTest::keyClicks(name->NativeWidget(), "!");
  EXPECT_EQ(name->Text(), "Desk!");
}

TEST_F(FormControlsTest, PopupMenuRowsSelectionAndTags) {
  auto* pods = w->Control<PopupMenu>("Pods");
  EXPECT_EQ(pods->ListCount(), 1);
  EXPECT_EQ(pods->ListIndex(), 0);
  EXPECT_EQ(pods->Text(), "None Selected");
  int changes = 0;
  pods->Change.AddHandler([&](PopupMenu&) { ++changes; });

  pods->RemoveAllRows();
  EXPECT_EQ(pods->ListIndex(), -1);
  EXPECT_EQ(pods->Text(), "");
  EXPECT_EQ(changes, 1);
  pods->AddRow("Pod A");
  pods->AddRow("Pod B");
  EXPECT_EQ(pods->ListIndex(), -1) << "adding rows selects nothing";
  pods->SetRowTag(1, 9007199254740993LL);
  EXPECT_EQ(pods->RowTag(1), 9007199254740993LL);
  EXPECT_EQ(pods->RowTag(0), 0);
  pods->SetListIndex(1);
  EXPECT_EQ(pods->Text(), "Pod B");
  EXPECT_EQ(changes, 2);
  pods->SetListIndex(1);
  EXPECT_EQ(changes, 2) << "no change, no event";

  EXPECT_THROW(pods->SetListIndex(2), OutOfBoundsException);
  EXPECT_THROW(pods->RowTag(-1), OutOfBoundsException);
  EXPECT_THROW(pods->List(5), OutOfBoundsException);
  pods->SetListIndex(-1);
  EXPECT_EQ(pods->ListIndex(), -1);
}

}  // namespace

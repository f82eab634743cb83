// Page panels, radio-button groups and sets, text fields, pop-up menus,
// progress wheels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>
#include <numbers>

#include "FrameworkTestSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Window.h"

namespace {

// Passes only a layout name to Window. The controls are not members here, so the tests below look
// them up by name and the names must match.
class FormWindow : public Window {
 public:
  FormWindow() : Window("FrameworkTestForm") {}
};

// Gives each test a new window, so a page, text or selection changed by one test does not reach
// the next.
class FormControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { w = Window::New<FormWindow>(); }
  void TearDown() override {
    // The window closes while the fixture still holds it. The short pump then runs events that are
    // still queued, so they do not run in the middle of the next test.
    w->Close();
    w.reset();
    Pump(10);
  }
  // isHidden() tells whether this widget itself was hidden, whatever the state of its window. The
  // name must exist, because the result of FindControl is used without a check.
  bool Shown(const std::string& name) const { return !w->FindControl(name)->NativeWidget()->isHidden(); }
  std::shared_ptr<FormWindow> w;
};

TEST_F(FormControlsTest, APagePanelShowsTheControlsOfItsCurrentPage) {
  auto* pages = w->Control<PagePanel>("Pages");
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Value(), 0);
  EXPECT_TRUE(Shown("NameField"));
  EXPECT_FALSE(Shown("Pods"));
  // Visible() is the control's own flag. The page panel hides the native widget without touching
  // that flag, so the two answers differ here.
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
  // With two pages the valid values are 0 and 1, so 2 is the first one past the end. A refused
  // value leaves page 1 current, as the last check shows.
  EXPECT_THROW(pages->SetValue(2), OutOfBoundsException);
  EXPECT_THROW(pages->SetValue(-1), OutOfBoundsException);
  EXPECT_EQ(pages->Value(), 1);
}

// What the control itself draws, over nothing (its background left out).
QImage Drawn(const Control& control) {
  QImage image(control.NativeWidget()->size(), QImage::Format_ARGB32_Premultiplied);
  // Starting from full transparency makes alpha the test for ink: a pixel above 0 afterwards was
  // painted by the control.
  image.fill(Qt::transparent);
  // Empty flags replace Qt's default, which draws the window background and the children. With a
  // background painted, pixels between the spokes would count as ink too.
  control.NativeWidget()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

TEST_F(FormControlsTest, AProgressWheelDrawsTwelveSpokesInTheSquareCentredInItsRectangle) {
  // The sizes cover wide, tall and square rectangles, and odd and even sides, since an odd side in
  // an even width puts the square's edges on half pixels.
  struct Case {
    int width, height;
    bool count_spokes;  // too small to tell the spokes apart at 16
  } cases[] = {{44, 31, true}, {31, 44, true}, {120, 60, true}, {16, 16, false}};
  // The wheel belongs to page 1, and page 0 is current in a new window.
  w->Control<PagePanel>("Pages")->SetValue(1);
  auto* wheel = w->Control<ProgressWheel>("Wheel");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    wheel->SetWidth(c.width);
    wheel->SetHeight(c.height);
    QImage image = Drawn(*wheel);
    // Fatal on purpose: the pixel positions below are computed from the case's size and would miss
    // the image if the widget had another one.
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    const int side = std::min(c.width, c.height);
    const double cx = c.width / 2.0, cy = c.height / 2.0;
    // Starts as a null rectangle. Uniting it with each inked pixel makes it the bounding box of
    // the drawing.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    // The pixels that the centred square touches, a half pixel included.
    QRect square(QPoint(int(std::floor(cx - side / 2.0)), int(std::floor(cy - side / 2.0))),
                 QPoint(int(std::ceil(cx + side / 2.0)) - 1, int(std::ceil(cy + side / 2.0)) - 1));
    // For 44x31 the side is 31 and the centre (22, 15.5), so the square spans 6.5 to 37.5 across.
    // Rounded outwards that is columns 6 to 37 and rows 0 to 30.
    EXPECT_TRUE(square.contains(ink)) << "inked " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                      << ink.height();
    // The lower bound to go with the containment check, which a tiny drawing would also pass. A
    // side of 31 gives 26.35, so at least 27 pixels must be spanned.
    EXPECT_GE(ink.width(), side * 0.85) << "it fills the square";
    EXPECT_GE(ink.height(), side * 0.85);
    EXPECT_EQ(qAlpha(image.pixel(int(cx), int(cy))), 0) << "open in the middle";
    // At side 16 the circle's radius is 5.76, about 36 pixels round, which leaves some three
    // pixels for a spoke and its gap together.
    if (!c.count_spokes) continue;
    // Round a circle through the spokes: one inked run per spoke.
    const double r = side / 2.0 * 0.72;
    // Half-degree steps. At side 31 the circle is about 70 pixels round, so roughly ten samples
    // fall on each pixel and no spoke is stepped over.
    const int samples = 720;
    // Sample 0 is at the top and the angle grows clockwise. An alpha of 25 or less, about a tenth
    // of full, counts as gap, so faint smoothed edges do not join two spokes.
    auto inked = [&](int i) {
      double a = 2 * std::numbers::pi * i / samples;
      return qAlpha(image.pixel(int(cx + r * std::sin(a)), int(cy - r * std::cos(a)))) > 25;
    };
    int runs = 0;
    // Counts the steps from gap to ink. Adding samples - 1 before the modulo compares sample 0
    // with sample 719, so a spoke lying across the top is counted once, not twice or missed.
    for (int i = 0; i < samples; ++i) runs += inked(i) && !inked((i + samples - 1) % samples);
    EXPECT_EQ(runs, 12);
  }
}

TEST_F(FormControlsTest, AProgressWheelTurnsWhileItShowsAndStopsWhileHidden) {
  auto* pages = w->Control<PagePanel>("Pages");
  auto* wheel = w->Control<ProgressWheel>("Wheel");
  wheel->SetWidth(44);
  wheel->SetHeight(31);
  pages->SetValue(1);
  ASSERT_TRUE(Shown("Wheel"));
  // Detects motion from pixels alone: it keeps one drawing and redraws until a later one differs.
  // If nothing changes within three seconds it answers false.
  auto turns = [&] {
    QImage before = Drawn(*wheel);
    return WaitFor([&] { return Drawn(*wheel) != before; }, 3000);
  };
  EXPECT_TRUE(turns());

  // Pairs each way of hiding with its undo. Every case must restore what it changed, because the
  // next one starts from a wheel that shows.
  struct Case {
    const char* name;
    std::function<void()> hide, show;
  } cases[] = {
      {"its own Visible", [&] { wheel->SetVisible(false); }, [&] { wheel->SetVisible(true); }},
      {"another page", [&] { pages->SetValue(0); }, [&] { pages->SetValue(1); }},
      {"its window", [&] { w->NativeWidget()->hide(); }, [&] { w->NativeWidget()->show(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.hide();
    // isVisible() and not Shown() here: when the page or the window is hidden, the wheel's own
    // widget need not be, yet it is not on screen.
    ASSERT_FALSE(wheel->NativeWidget()->isVisible());
    // Taken after hiding, so a step made just before it does not count as turning while hidden.
    QImage still = Drawn(*wheel);
    Pump(400);  // several steps' time
    EXPECT_EQ(Drawn(*wheel), still) << "no turning while hidden";
    c.show();
    ASSERT_TRUE(wheel->NativeWidget()->isVisible());
    EXPECT_TRUE(turns()) << "turns again once shown";
  }
}

TEST_F(FormControlsTest, RadioButtonsOfOneParentAreExclusiveAndSetsAreFoundByIndex) {
  auto* first = w->Control<RadioButton>("Method", 0);
  auto* second = w->Control<RadioButton>("Method", 1);
  auto* alone = w->Control<RadioButton>("Alone");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both buttons share one name, so their layout positions prove which index gave which button.
  EXPECT_EQ(first->Top(), 120);
  EXPECT_EQ(second->Top(), 150);
  // An index past the end of the set answers null and does not throw, unlike the row and page
  // indexes.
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
  // Since the count was 1, the second button was clicked while selected and then deselected from
  // code. Together these raise its Action exactly once.
  EXPECT_EQ(actions, 2);
}

TEST_F(FormControlsTest, TextFieldsCarryCueTextMaskingAndEvents) {
  auto* name = w->Control<TextField>("NameField");
  auto* secret = w->Control<TextField>("SecretField");
  EXPECT_EQ(name->CueText(), " e.g. Bill's iMac");
  EXPECT_EQ(name->TextColor(), 0x555555u);
  EXPECT_FALSE(name->Password());
  EXPECT_TRUE(secret->Password());
  // The cast relies on a TextField's native widget being a QLineEdit, whose echo mode does the
  // masking.
  EXPECT_EQ(static_cast<QLineEdit*>(secret->NativeWidget())->echoMode(), QLineEdit::Password);

  int changes = 0, focus = 0;
  name->TextChange.AddHandler([&](TextField&) { ++changes; });
  name->GotFocus.AddHandler([&](TextField&) { ++focus; });
  name->SetText("Desk");
  EXPECT_EQ(name->Text(), "Desk");
  EXPECT_EQ(changes, 1);
  name->SetTextSize(16);
  EXPECT_EQ(name->TextSize(), 16);

  // Qt delivers focus events only within the active window, so without this wait setFocus() could
  // leave GotFocus unraised.
  w->NativeWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->NativeWidget()));
  name->NativeWidget()->setFocus();
  EXPECT_EQ(focus, 1);
  // Setting the text left the caret at its end, so the typed character follows "Desk".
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

  // Removing the selected row moves the selection from 0 to -1, which counts as one Change.
  pods->RemoveAllRows();
  EXPECT_EQ(pods->ListIndex(), -1);
  EXPECT_EQ(pods->Text(), "");
  EXPECT_EQ(changes, 1);
  pods->AddRow("Pod A");
  pods->AddRow("Pod B");
  EXPECT_EQ(pods->ListIndex(), -1) << "adding rows selects nothing";
  // This is 2^53 + 1, the first positive whole number a double cannot hold. A tag stored as a
  // double would come back one smaller.
  pods->SetRowTag(1, 9007199254740993LL);
  EXPECT_EQ(pods->RowTag(1), 9007199254740993LL);
  EXPECT_EQ(pods->RowTag(0), 0);
  pods->SetListIndex(1);
  EXPECT_EQ(pods->Text(), "Pod B");
  EXPECT_EQ(changes, 2);
  pods->SetListIndex(1);
  EXPECT_EQ(changes, 2) << "no change, no event";

  // Two rows allow 0 and 1. For the selection -1 is valid too and means none, while as a row
  // index, as in RowTag, it throws.
  EXPECT_THROW(pods->SetListIndex(2), OutOfBoundsException);
  EXPECT_THROW(pods->RowTag(-1), OutOfBoundsException);
  EXPECT_THROW(pods->List(5), OutOfBoundsException);
  pods->SetListIndex(-1);
  EXPECT_EQ(pods->ListIndex(), -1);
}


// ---- text: sizes, fonts, fields and the Edit items

class TextWindow : public Window {
 public:
  TextWindow() : Window("FrameworkTestText") {}
};

// Activates the window before each test, since most tests here move the focus or type. A failed
// wait is fatal in SetUp, so the test body is then skipped.
class TextControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = Window::New<TextWindow>();
    w->NativeWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->NativeWidget()));
  }
  void TearDown() override {
    // Parts the window from its menu bar before closing. The bar is a local of the test that sets
    // it, not owned by the window.
    w->SetMenuBar(nullptr);
    w->Close();
    w.reset();
    Pump(10);
  }
  std::shared_ptr<TextWindow> w;
};

TEST_F(TextControlsTest, SizesArePixelsAndSystemAndArialAreLiberationSans) {
  auto* title = w->Control<Label>("Title");
  // QFontInfo reports the font really used, after matching, where QFont would only repeat the
  // request. Liberation Sans must therefore be installed.
  EXPECT_EQ(QFontInfo(title->NativeWidget()->font()).pixelSize(), 18);
  EXPECT_EQ(QFontInfo(title->NativeWidget()->font()).family(), "Liberation Sans");
  EXPECT_TRUE(title->NativeWidget()->font().bold());
  auto* plain = w->Control<Label>("Plain");
  EXPECT_EQ(QFontInfo(plain->NativeWidget()->font()).pixelSize(), 13) << "size 0";
  EXPECT_EQ(QFontInfo(plain->NativeWidget()->font()).family(), "Liberation Sans") << "System";
  auto* field = w->Control<TextField>("Field");
  // TextSize gives back the 0 that was set, not the 13 pixels it stands for, and setting 0 again
  // restores that default.
  EXPECT_EQ(field->TextSize(), 0);
  EXPECT_EQ(QFontInfo(field->NativeWidget()->font()).pixelSize(), 13);
  field->SetTextSize(16);
  EXPECT_EQ(field->TextSize(), 16);
  EXPECT_EQ(QFontInfo(field->NativeWidget()->font()).pixelSize(), 16);
  field->SetTextSize(0);
  EXPECT_EQ(QFontInfo(field->NativeWidget()->font()).pixelSize(), 13);
  // pixelSize() answers -1 for a font sized in points, so this also proves the unit.
  EXPECT_EQ(LayoutFont("Arial", 18, false).pixelSize(), 18);
}

TEST_F(TextControlsTest, LabelsArePlainTextAndMayBeSelectable) {
  auto* plain = w->Control<Label>("Plain");
  // Qt's default format guesses, and would take the tags in this text for markup and show them as
  // bold.
  EXPECT_EQ(static_cast<QLabel*>(plain->NativeWidget())->textFormat(), Qt::PlainText);
  EXPECT_EQ(plain->Text(), "<b>Plain</b>");
  EXPECT_FALSE(plain->Selectable());
  auto* message = w->Control<Label>("Message");
  EXPECT_TRUE(message->Selectable());
  EXPECT_TRUE(static_cast<QLabel*>(message->NativeWidget())->textInteractionFlags() & Qt::TextSelectableByMouse);
  message->SetSelectable(false);
  EXPECT_FALSE(message->Selectable());
}

TEST_F(TextControlsTest, ReadOnlyBorderAndBackColor) {
  auto* fixed = w->Control<TextField>("Fixed");
  EXPECT_TRUE(fixed->ReadOnly());
  EXPECT_FALSE(fixed->Border());
  EXPECT_FALSE(static_cast<QLineEdit*>(fixed->NativeWidget())->hasFrame());
  EXPECT_EQ(fixed->BackColor(), 0xF1F1F1u);
  EXPECT_EQ(fixed->NativeWidget()->palette().color(QPalette::Base), QColor(0xF1, 0xF1, 0xF1));
  fixed->SetFocus();
  QTest::keyClicks(fixed->NativeWidget(), "xyz");
  // Backspace covers deletion, as the letters before it cover insertion. In an editable field it
  // would remove a character.
  QTest::keyClick(fixed->NativeWidget(), Qt::Key_Backspace);
  EXPECT_EQ(fixed->Text(), "abc") << "typing changes nothing";
  fixed->SetText("def");
  EXPECT_EQ(fixed->Text(), "def") << "code still may";
  auto* field = w->Control<TextField>("Field");
  EXPECT_FALSE(field->ReadOnly());
  EXPECT_TRUE(field->Border());
  EXPECT_EQ(field->BackColor(), 0xFFFFFFu);
}

TEST_F(TextControlsTest, SetFocusRaisesGotFocus) {
  auto* field = w->Control<TextField>("Field");
  auto* secret = w->Control<TextField>("Secret");
  std::vector<std::string> events;
  field->GotFocus.AddHandler([&](TextField&) { events.push_back("field got"); });
  field->LostFocus.AddHandler([&](TextField&) { events.push_back("field lost"); });
  secret->GotFocus.AddHandler([&](TextField&) { events.push_back("secret got"); });
  // Parks the focus on a button and drops what that raised. If the first field already had the
  // focus, focusing it again would raise nothing.
  w->Control<PushButton>("OK")->SetFocus();
  events.clear();
  field->SetFocus();
  secret->SetFocus();
  EXPECT_EQ(events, (std::vector<std::string>{"field got", "field lost", "secret got"}));
  EXPECT_EQ(w->FocusedControl(), secret);
}

TEST_F(TextControlsTest, LineBreaksNeverEnterASingleLineField) {
  auto* field = w->Control<TextField>("Field");
  field->SetFocus();
  // The line break is two characters and both must go. The second paste lands at the caret after
  // "AB-12", and its dropped newline leaves the two blanks around it side by side.
  QApplication::clipboard()->setText("AB-12\r\n");
  QTest::keyClick(field->NativeWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->Text(), "AB-12");
  QApplication::clipboard()->setText(" a\tb \n c ");
  QTest::keyClick(field->NativeWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->Text(), "AB-12 a\tb  c ") << "blanks and tabs stay";
  field->SetText("x\ny\rz");
  EXPECT_EQ(field->Text(), "xyz");
}

TEST_F(TextControlsTest, EditItemsActOnTheFocusedFieldAndAMaskedTextIsNeverCopied) {
  MenuBar bar;
  auto edit = std::make_unique<MenuItem>();
  edit->SetName("EditMenu");
  edit->SetText("&Edit");
  for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
    auto item = std::make_unique<MenuItem>();
    item->SetName(name);
    item->SetText(name);
    item->SetAutoEnable(true);
    edit->Append(std::move(item));
  }
  bar.Append(std::move(edit));
  w->SetMenuBar(&bar);
  // Has the window work out the states anew, then reads them in the order Cut, Copy, Paste, Clear,
  // Select All. The flag lists below follow that order.
  auto enabled = [&] {
    w->EnableMenuItems();
    std::vector<bool> out;
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
      out.push_back(bar.FindItem(name)->Enabled());
    return out;
  };
  using Flags = std::vector<bool>;

  auto* field = w->Control<TextField>("Field");
  field->SetText("hello world");
  field->SetFocus();
  EXPECT_EQ(enabled(), (Flags{true, true, true, true, true}));
  EXPECT_TRUE(w->HandleMenuItem("EditSelectAll"));
  EXPECT_TRUE(w->HandleMenuItem("EditCopy"));
  EXPECT_EQ(QApplication::clipboard()->text(), "hello world");
  EXPECT_TRUE(w->HandleMenuItem("EditCut"));
  EXPECT_EQ(field->Text(), "");
  // Pasting twice shows that Cut filled the clipboard and that the caret moves behind each pasted
  // text.
  EXPECT_TRUE(w->HandleMenuItem("EditPaste"));
  EXPECT_TRUE(w->HandleMenuItem("EditPaste"));
  EXPECT_EQ(field->Text(), "hello worldhello world");
  EXPECT_TRUE(w->HandleMenuItem("EditSelectAll"));
  EXPECT_TRUE(w->HandleMenuItem("EditClear"));
  EXPECT_EQ(field->Text(), "");

  auto* secret = w->Control<TextField>("Secret");
  secret->SetText("hunter2");
  secret->SetFocus();
  EXPECT_EQ(enabled(), (Flags{false, false, true, true, true}));
  // A known clipboard text makes a refused Copy or Cut visible: it must still be there afterwards,
  // and the field must keep its own text.
  QApplication::clipboard()->setText("before");
  EXPECT_TRUE(w->HandleMenuItem("EditSelectAll"));
  EXPECT_FALSE(w->HandleMenuItem("EditCopy"));
  EXPECT_FALSE(w->HandleMenuItem("EditCut"));
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_EQ(secret->Text(), "hunter2");

  auto* fixed = w->Control<TextField>("Fixed");
  fixed->SetFocus();
  // A read-only field offers only what leaves its text alone: Copy and Select All.
  EXPECT_EQ(enabled(), (Flags{false, true, false, false, true}));

  // Nothing focused that serves them: disabled.
  w->Control<PushButton>("OK")->NativeWidget()->setFocus();
  EXPECT_EQ(enabled(), (Flags{false, false, false, false, false}));
}

}  // namespace

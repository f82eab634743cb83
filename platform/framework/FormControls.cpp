// Text fields, radio buttons, page panels, pop-up menus, progress wheels.
#include <QBasicTimer>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/framework/Controls.h"
#include "platform/framework/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Window.h"

// ---- TextField ----

namespace {

// Both characters are removed without a space in their place, so "a\r\nb" becomes "ab".
QString WithoutLineBreaks(QString text) {
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  return text;
}

// Typing cannot enter a line break (Return pushes the default button), so
// one that comes with pasted or set text is dropped: the field would show
// the text right while holding more than it shows.
class NoLineBreaks : public QValidator {
 public:
  using QValidator::QValidator;
  // Input is never refused, only rewritten in place through the reference, so a paste with line
  // breaks still goes in.
  State validate(QString& input, int& pos) const override {
    if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r'))) {
      // The cursor stays after the same character.
      pos = int(WithoutLineBreaks(input.left(pos)).size());
      // The position is measured on the old text, so the rewrite has to come after it: for "a\nbc"
      // with pos 3, the first three characters shorten to "ab" and pos becomes 2.
      input = WithoutLineBreaks(input);
    }
    return Acceptable;
  }
};

class LineEdit : public QLineEdit {
 public:
  LineEdit(QWidget* parent, TextField* owner) : QLineEdit(parent), owner_(owner) {
    setValidator(new NoLineBreaks(this));
  }

 protected:
  // Qt's own focus handling runs first, so the GotFocus handlers find the field already set up for
  // input.
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    TextField* owner = owner_;
    Dispatch([&] { owner->GotFocus.Raise(*owner); });
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    TextField* owner = owner_;
    Dispatch([&] { owner->LostFocus.Raise(*owner); });
  }

 private:
  TextField* owner_;
};

// The cast is unchecked and relies on CreateWidget having made this kind of widget, so the text
// properties need a control that has been built.
QLineEdit* Edit(QWidget* w) { return static_cast<QLineEdit*>(w); }

}  // namespace

// The handlers stay registered whatever the field's state. Password and ReadOnly are consulted at
// the time of use, through Serves, so changing them needs no new registration.
TextField::TextField() {
  AddMenuHandler("EditCut", [this] { return _EditCut_Action(); });
  AddMenuHandler("EditCopy", [this] { return _EditCopy_Action(); });
  AddMenuHandler("EditPaste", [this] { return _EditPaste_Action(); });
  AddMenuHandler("EditClear", [this] { return _EditClear_Action(); });
  AddMenuHandler("EditSelectAll", [this] { return _EditSelectAll_Action(); });
}

QWidget* TextField::CreateWidget(QWidget* parent) {
  auto* edit = new LineEdit(parent, this);
  // This covers edits made through the widget, such as typing and pasting. SetText blocks the
  // signal and raises TextChange itself.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Dispatch([this] { TextChange.Raise(*this); }); });
  return edit;
}

void TextField::ApplyRecord(const ControlRecord& record) {
  // The new widget is empty, so a record with text raises TextChange here, before the remaining
  // properties are applied.
  SetText(record.Text);
  SetCueText(record.CueText);
  SetPassword(record.Password);
  SetReadOnly(record.ReadOnly);
  SetBorder(record.Border);
  SetBackColor(record.BackColor);
  SetTextColor(record.TextColor);
  text_size_ = record.FontSize;
}

std::string TextField::Text() const { return Edit(NativeWidget())->text().toStdString(); }
void TextField::SetText(const std::string& text) {
  // A change made in code raises TextChange here, so that what its handlers
  // raise reaches the caller.
  QLineEdit* edit = Edit(NativeWidget());
  // The comparison uses the cleaned text: setting "a\nb" on a field that holds "ab" is no change
  // and raises nothing.
  QString value = WithoutLineBreaks(QString::fromStdString(text));
  if (edit->text() == value) return;
  {
    // Without the block, the textChanged connection would raise TextChange a second time, inside
    // Dispatch. The scope ends before the direct raise, so that edits made by a handler signal
    // again.
    QSignalBlocker block(edit);
    edit->setText(value);
  }
  TextChange.Raise(*this);
}
void TextField::SetTextSize(double size) {
  text_size_ = size;
  QFont font = NativeWidget()->font();
  // Pixel sizes are whole numbers, so 12.4 is applied as 12, and zero or less as the standard 13.
  // TextSize still answers the value that was given.
  font.setPixelSize(int(std::lround(size > 0 ? size : kStandardTextSize)));
  NativeWidget()->setFont(font);
}
void TextField::SetTextColor(uint32_t rgb) {
  // Only the 24 colour bits are kept, so 0xFF112233 reads back as 0x112233. The QColor made from
  // it is opaque, because that constructor ignores the alpha byte.
  text_color_ = rgb & 0xFFFFFF;
  QPalette pal = NativeWidget()->palette();
  pal.setColor(QPalette::Text, QColor(QRgb(text_color_)));
  NativeWidget()->setPalette(pal);
}
void TextField::SetBackColor(uint32_t rgb) {
  back_color_ = rgb & 0xFFFFFF;
  QPalette pal = NativeWidget()->palette();
  // Base is the palette role a line edit fills its background with; Window would colour the area
  // around it.
  pal.setColor(QPalette::Base, QColor(QRgb(back_color_)));
  NativeWidget()->setPalette(pal);
}
std::string TextField::CueText() const { return Edit(NativeWidget())->placeholderText().toStdString(); }
void TextField::SetCueText(const std::string& text) {
  Edit(NativeWidget())->setPlaceholderText(QString::fromStdString(text));
}
bool TextField::Password() const { return Edit(NativeWidget())->echoMode() == QLineEdit::Password; }
void TextField::SetPassword(bool value) {
  Edit(NativeWidget())->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}
bool TextField::ReadOnly() const { return Edit(NativeWidget())->isReadOnly(); }
void TextField::SetReadOnly(bool value) { Edit(NativeWidget())->setReadOnly(value); }
bool TextField::Border() const { return Edit(NativeWidget())->hasFrame(); }
void TextField::SetBorder(bool value) { Edit(NativeWidget())->setFrame(value); }

// What the field does with an Edit item: a masked text is never put on the
// clipboard, and a read-only one is never changed.
bool TextField::Serves(const std::string& item_name) const {
  if (item_name == "EditCut") return !Password() && !ReadOnly();
  if (item_name == "EditCopy") return !Password();
  // A password field still takes these two, since neither puts its text on the clipboard.
  if (item_name == "EditPaste" || item_name == "EditClear") return !ReadOnly();
  // Besides EditSelectAll this lets through names not listed above, so a handler added to the
  // field under another name is not filtered out.
  return true;
}

// An item must be both registered and currently served. A read-only field thus denies having
// EditPaste although its handler is in the map.
bool TextField::HasMenuHandler(const std::string& item_name) const {
  return Control::HasMenuHandler(item_name) && Serves(item_name);
}

bool TextField::_EditCut_Action() {
  // Tested again because the action can be called without asking HasMenuHandler first; false means
  // the item was not handled.
  if (!Serves("EditCut")) return false;
  Edit(NativeWidget())->cut();
  return true;
}
bool TextField::_EditCopy_Action() {
  if (!Serves("EditCopy")) return false;
  Edit(NativeWidget())->copy();
  return true;
}
bool TextField::_EditPaste_Action() {
  if (!Serves("EditPaste")) return false;
  Edit(NativeWidget())->paste();
  return true;
}
bool TextField::_EditClear_Action() {
  if (!Serves("EditClear")) return false;
  // Delete removes the selection, never the character after the cursor.
  if (Edit(NativeWidget())->hasSelectedText()) Edit(NativeWidget())->del();
  // The item counts as handled even when nothing was selected and nothing was removed.
  return true;
}
bool TextField::_EditSelectAll_Action() {
  Edit(NativeWidget())->selectAll();
  return true;
}

// ---- RadioButton ----

namespace {

QRadioButton* Radio(QWidget* w) { return static_cast<QRadioButton*>(w); }

}  // namespace

QWidget* RadioButton::CreateWidget(QWidget* parent) {
  auto* radio = new QRadioButton(parent);
  // Every control shares the content area as its Qt parent, so the groups
  // are kept here, by the controls' own parent and page.
  radio->setAutoExclusive(false);
  // clicked comes from a click and not from setChecked, so SetValue and ClearOthers change the
  // state without raising Action.
  QObject::connect(radio, &QRadioButton::clicked, radio, [this, radio] {
    Dispatch([&] {
      radio->setChecked(true);  // a click never clears a radio button
      // The group is settled before Action is raised, so its handlers see this button as the
      // selected one.
      ClearOthers();
      Action.Raise(*this);
    });
  });
  return radio;
}

void RadioButton::ApplyRecord(const ControlRecord& record) {
  SetCaption(record.Caption);
  // Set on the widget alone, without ClearOthers; the other buttons keep what their own records
  // gave them.
  Radio(NativeWidget())->setChecked(record.Value != 0);
}

std::string RadioButton::Caption() const { return Radio(NativeWidget())->text().toStdString(); }
void RadioButton::SetCaption(const std::string& caption) {
  Radio(NativeWidget())->setText(QString::fromStdString(caption));
}
bool RadioButton::Value() const { return Radio(NativeWidget())->isChecked(); }
void RadioButton::SetValue(bool value) {
  Radio(NativeWidget())->setChecked(value);
  // Setting False leaves the others alone, so a group can end up with no button selected.
  if (value) ClearOthers();
}

void RadioButton::ClearOthers() {
  Window* w = ParentWindow();
  if (!w) return;
  for (auto& c : w->Controls()) {
    auto* other = dynamic_cast<RadioButton*>(c.get());
    if (!other || other == this) continue;
    // Both parts must match: two buttons on the same panel, one on page 1 and one on page 2,
    // belong to different groups and keep separate selections.
    if (other->Record().Parent == Record().Parent && other->Record().Page == Record().Page)
      Radio(other->NativeWidget())->setChecked(false);
  }
}

// ---- PagePanel ----

QWidget* PagePanel::CreateWidget(QWidget* parent) { return new QWidget(parent); }

void PagePanel::ApplyRecord(const ControlRecord& record) {
  // At least one page keeps the upper bound below from falling under 0, which std::clamp requires.
  // A record with PageCount 3 and Value 7 starts on page 2; unlike SetValue, nothing is raised.
  page_count_ = std::max<int64_t>(1, record.PageCount);
  value_ = std::clamp<int64_t>(record.Value, 0, page_count_ - 1);
}

void PagePanel::SetValue(int64_t page) {
  if (page < 0 || page >= page_count_)
    throw OutOfBoundsException("PagePanel " + Name() + ": no page " + std::to_string(page) + ".");
  if (page == value_) return;
  // Stored before the children are updated, because their visibility depends on the panel's
  // current page. Change comes last, so its handlers find the new page already showing.
  value_ = page;
  if (Window* w = ParentWindow())
    for (::Control* c : w->ChildControls(Name())) c->ApplyVisibility();
  Change.Raise(*this);
}

// ---- PopupMenu ----

namespace {

QComboBox* Combo(QWidget* w) { return static_cast<QComboBox*>(w); }

}  // namespace

QWidget* PopupMenu::CreateWidget(QWidget* parent) {
  // activated also fires when the user picks the row that is already selected, so Change can
  // arrive with ListIndex unchanged.
  auto* combo = new QComboBox(parent);
  // The user's choice; a change made in code raises Change itself.
  QObject::connect(combo, &QComboBox::activated, combo, [this](int) { Dispatch([this] { Change.Raise(*this); }); });
  return combo;
}

void PopupMenu::ApplyRecord(const ControlRecord& record) {
  for (const std::string& row : record.Rows) AddRow(row);
  // The rows have to be in place first, since the check uses their count: with three rows, -1 to 2
  // are accepted. Another index is ignored and no row is selected. Change is not raised.
  if (record.ListIndex >= -1 && record.ListIndex < ListCount()) Combo(NativeWidget())->setCurrentIndex(int(record.ListIndex));
}

void PopupMenu::CheckRow(int64_t row) const {
  // The test is made on the 64-bit value, before callers narrow it to int; 4294967296 is refused
  // instead of turning into row 0.
  if (row < 0 || row >= ListCount())
    throw OutOfBoundsException("PopupMenu " + Name() + ": no row " + std::to_string(row) + ".");
}

void PopupMenu::AddRow(const std::string& text) {
  QComboBox* combo = Combo(NativeWidget());
  // Qt selects the first item added to an empty combo box by itself. The index saved here, -1 in
  // that case, undoes that.
  int keep = combo->currentIndex();
  combo->addItem(QString::fromStdString(text), QVariant(qlonglong(0)));
  // Adding a row selects nothing by itself.
  combo->setCurrentIndex(keep);
}

void PopupMenu::RemoveAllRows() {
  // Read before clear(), which resets the index to -1; Change is raised only if a selection was
  // lost.
  bool had = ListIndex() != -1;
  Combo(NativeWidget())->clear();
  if (had) Change.Raise(*this);
}

int64_t PopupMenu::ListCount() const { return Combo(NativeWidget())->count(); }

std::string PopupMenu::List(int64_t row) const {
  CheckRow(row);
  return Combo(NativeWidget())->itemText(int(row)).toStdString();
}

int64_t PopupMenu::ListIndex() const { return Combo(NativeWidget())->currentIndex(); }

void PopupMenu::SetListIndex(int64_t row) {
  if (row != -1) CheckRow(row);
  if (row == ListIndex()) return;
  // setCurrentIndex does not emit activated, so the raise below is the only one, and what a
  // handler throws reaches the caller.
  Combo(NativeWidget())->setCurrentIndex(int(row));
  Change.Raise(*this);
}

std::string PopupMenu::Text() const {
  int64_t i = ListIndex();
  // With no row selected the index is -1, which List would refuse with an exception.
  return i < 0 ? std::string() : List(i);
}

int64_t PopupMenu::RowTag(int64_t row) const {
  CheckRow(row);
  return Combo(NativeWidget())->itemData(int(row)).toLongLong();
}

void PopupMenu::SetRowTag(int64_t row, int64_t tag) {
  CheckRow(row);
  Combo(NativeWidget())->setItemData(int(row), QVariant(qlonglong(tag)));
}

// ---- ProgressWheel ----

namespace {

// The platform's indeterminate spinner: twelve rounded spokes, the leading
// one darkest and the others fading behind it, stepping clockwise. It turns
// only while shown, so a hidden wheel costs no timer ticks.
class SpinnerWidget : public QWidget {
 public:
  static constexpr int kSpokes = 12;
  static constexpr int kStepMs = 83;  // about one turn a second

  explicit SpinnerWidget(QWidget* parent) : QWidget(parent) {}

 protected:
  void showEvent(QShowEvent*) override { timer_.start(kStepMs, this); }
  void hideEvent(QHideEvent*) override { timer_.stop(); }

  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    step_ = (step_ + 1) % kSpokes;
    update();
  }

  // Fitted to the largest square centred in the rectangle; the background
  // is left to what lies beneath.
  void paintEvent(QPaintEvent*) override {
    const double side = std::min(width(), height());
    if (side < 4) return;
    const double radius = side / 2;
    const double thickness = std::max(1.0, side * 0.09);
    const double outer = radius - thickness / 2;  // the round cap stays inside
    const double inner = radius * 0.45;
    // Black like the layouts' labels: the windows paint their own light
    // back colour whatever the desktop's theme.
    QColor ink(Qt::black);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    for (int k = 0; k < kSpokes; ++k) {
      int behind = (step_ - k + kSpokes) % kSpokes;  // 0: the leading spoke
      ink.setAlphaF(float(0.85 - 0.65 * behind / (kSpokes - 1)));
      p.setPen(QPen(ink, thickness, Qt::SolidLine, Qt::RoundCap));
      p.save();
      p.rotate(k * 360.0 / kSpokes);  // clockwise from twelve o'clock
      p.drawLine(QPointF(0, -inner), QPointF(0, -outer));
      p.restore();
    }
  }

 private:
  QBasicTimer timer_;
  int step_ = 0;
};

}  // namespace

QWidget* ProgressWheel::CreateWidget(QWidget* parent) { return new SpinnerWidget(parent); }

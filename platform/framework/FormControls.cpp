// Text fields, radio buttons, page panels, pop-up menus, progress wheels.
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/framework/Controls.h"
#include "platform/framework/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Window.h"

// ---- TextField ----

namespace {

class LineEdit : public QLineEdit {
 public:
  LineEdit(QWidget* parent, TextField* owner) : QLineEdit(parent), owner_(owner) {}

 protected:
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

QLineEdit* Edit(QWidget* w) { return static_cast<QLineEdit*>(w); }

}  // namespace

QWidget* TextField::CreateWidget(QWidget* parent) {
  auto* edit = new LineEdit(parent, this);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Dispatch([this] { TextChange.Raise(*this); }); });
  return edit;
}

void TextField::ApplyRecord(const ControlRecord& record) {
  SetText(record.Text);
  SetCueText(record.CueText);
  SetPassword(record.Password);
  SetTextColor(record.TextColor);
}

std::string TextField::Text() const { return Edit(NativeWidget())->text().toStdString(); }
void TextField::SetText(const std::string& text) {
  // A change made in code raises TextChange here, so that what its handlers
  // raise reaches the caller.
  QLineEdit* edit = Edit(NativeWidget());
  QString value = QString::fromStdString(text);
  if (edit->text() == value) return;
  {
    QSignalBlocker block(edit);
    edit->setText(value);
  }
  TextChange.Raise(*this);
}
double TextField::TextSize() const {
  return NativeWidget()->font().resolveMask() & QFont::SizeResolved ? NativeWidget()->font().pointSizeF() : 0;
}
void TextField::SetTextSize(double points) {
  QFont font = NativeWidget()->font();
  if (points > 0)
    font.setPointSizeF(points);
  else
    font.setPointSizeF(QFont().pointSizeF());
  NativeWidget()->setFont(font);
}
void TextField::SetTextColor(uint32_t rgb) {
  text_color_ = rgb & 0xFFFFFF;
  QPalette pal = NativeWidget()->palette();
  pal.setColor(QPalette::Text, QColor(QRgb(text_color_)));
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

// ---- RadioButton ----

namespace {

QRadioButton* Radio(QWidget* w) { return static_cast<QRadioButton*>(w); }

}  // namespace

QWidget* RadioButton::CreateWidget(QWidget* parent) {
  auto* radio = new QRadioButton(parent);
  // Every control shares the content area as its Qt parent, so the groups
  // are kept here, by the controls' own parent and page.
  radio->setAutoExclusive(false);
  QObject::connect(radio, &QRadioButton::clicked, radio, [this, radio] {
    Dispatch([&] {
      radio->setChecked(true);  // a click never clears a radio button
      ClearOthers();
      Action.Raise(*this);
    });
  });
  return radio;
}

void RadioButton::ApplyRecord(const ControlRecord& record) {
  SetCaption(record.Caption);
  Radio(NativeWidget())->setChecked(record.Value != 0);
}

std::string RadioButton::Caption() const { return Radio(NativeWidget())->text().toStdString(); }
void RadioButton::SetCaption(const std::string& caption) {
  Radio(NativeWidget())->setText(QString::fromStdString(caption));
}
bool RadioButton::Value() const { return Radio(NativeWidget())->isChecked(); }
void RadioButton::SetValue(bool value) {
  Radio(NativeWidget())->setChecked(value);
  if (value) ClearOthers();
}

void RadioButton::ClearOthers() {
  Window* w = ParentWindow();
  if (!w) return;
  for (auto& c : w->Controls()) {
    auto* other = dynamic_cast<RadioButton*>(c.get());
    if (!other || other == this) continue;
    if (other->Record().Parent == Record().Parent && other->Record().Page == Record().Page)
      Radio(other->NativeWidget())->setChecked(false);
  }
}

// ---- PagePanel ----

QWidget* PagePanel::CreateWidget(QWidget* parent) { return new QWidget(parent); }

void PagePanel::ApplyRecord(const ControlRecord& record) {
  page_count_ = std::max<int64_t>(1, record.PageCount);
  value_ = std::clamp<int64_t>(record.Value, 0, page_count_ - 1);
}

void PagePanel::SetValue(int64_t page) {
  if (page < 0 || page >= page_count_)
    throw OutOfBoundsException("PagePanel " + Name() + ": no page " + std::to_string(page) + ".");
  if (page == value_) return;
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
  auto* combo = new QComboBox(parent);
  // The user's choice; a change made in code raises Change itself.
  QObject::connect(combo, &QComboBox::activated, combo, [this](int) { Dispatch([this] { Change.Raise(*this); }); });
  return combo;
}

void PopupMenu::ApplyRecord(const ControlRecord& record) {
  for (const std::string& row : record.Rows) AddRow(row);
  if (record.ListIndex >= -1 && record.ListIndex < ListCount()) Combo(NativeWidget())->setCurrentIndex(int(record.ListIndex));
}

void PopupMenu::CheckRow(int64_t row) const {
  if (row < 0 || row >= ListCount())
    throw OutOfBoundsException("PopupMenu " + Name() + ": no row " + std::to_string(row) + ".");
}

void PopupMenu::AddRow(const std::string& text) {
  QComboBox* combo = Combo(NativeWidget());
  int keep = combo->currentIndex();
  combo->addItem(QString::fromStdString(text), QVariant(qlonglong(0)));
  // Adding a row selects nothing by itself.
  combo->setCurrentIndex(keep);
}

void PopupMenu::RemoveAllRows() {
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
  Combo(NativeWidget())->setCurrentIndex(int(row));
  Change.Raise(*this);
}

std::string PopupMenu::Text() const {
  int64_t i = ListIndex();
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

QWidget* ProgressWheel::CreateWidget(QWidget* parent) {
  auto* wheel = new QProgressBar(parent);
  wheel->setRange(0, 0);  // no range: the busy indicator
  wheel->setTextVisible(false);
  return wheel;
}

/*
 * Turns the JSON text of a window layout into a WindowRecord with its controls in file order.
 * LoadLayout reads the text from the Qt resources and hands it to ParseLayout, which wraps each
 * JSON object in a Reader that copies values over the defaults already in the record. Errors are
 * raised at once, so a caller gets a whole record or none. The checks are on JSON types: number
 * ranges and the names in Parent pass through as written.
 */
#include "platform/framework/Layout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/core/Exceptions.h"

namespace {

// Marked noreturn because callers go straight on to use the value they have just tested, with no
// return of their own.
[[noreturn]] void Malformed(const std::string& what, const std::string& why) {
  throw UnsupportedFormatException("Layout " + what + ": " + why);
}

// Readers for one key: an absent key keeps the default; a key of the wrong
// type is an error, so a typo in a record does not pass unnoticed.
struct Reader {
  // Both members are references, so the object and the text must outlive the Reader.
  const QJsonObject& object;
  const std::string& what;

  // A key holding a JSON null is present, not undefined, so it fails the type test of these
  // overloads instead of keeping the default.
  void Get(const char* key, int64_t& out) const {
    auto v = object.value(key);
    if (v.isUndefined()) return;
    if (!v.isDouble()) Malformed(what, std::string(key) + " is not a number");
    out = v.toInteger();
  }
  void Get(const char* key, double& out) const {
    auto v = object.value(key);
    if (v.isUndefined()) return;
    if (!v.isDouble()) Malformed(what, std::string(key) + " is not a number");
    out = v.toDouble();
  }
  void Get(const char* key, bool& out) const {
    auto v = object.value(key);
    if (v.isUndefined()) return;
    if (!v.isBool()) Malformed(what, std::string(key) + " is not a Boolean");
    out = v.toBool();
  }
  void Get(const char* key, std::string& out) const {
    auto v = object.value(key);
    if (v.isUndefined()) return;
    if (!v.isString()) Malformed(what, std::string(key) + " is not text");
    out = v.toString().toStdString();
  }
  void GetColor(const char* key, uint32_t& out) const {
    // Read into a separate string, so that out keeps its default both for an absent key and for an
    // empty text.
    std::string text;
    Get(key, text);
    if (!text.empty()) out = ParseColor(text);
  }
};

}  // namespace

uint32_t ParseColor(const std::string& text) {
  std::string digits;
  if (text.rfind("&h", 0) == 0 || text.rfind("&H", 0) == 0)
    digits = text.substr(2);
  else if (text.rfind("#", 0) == 0)
    digits = text.substr(1);
  else
    throw UnsupportedFormatException("Not a colour: " + text);
  // &hAARRGGBB also occurs; the alpha part is dropped.
  if (digits.size() != 6 && digits.size() != 8) throw UnsupportedFormatException("Not a colour: " + text);
  // At most eight hex digits fit into 32 bits, so a failure here means a character that is no hex
  // digit, not an overflow.
  bool ok = false;
  uint32_t value = QString::fromStdString(digits).toUInt(&ok, 16);
  if (!ok) throw UnsupportedFormatException("Not a colour: " + text);
  // "&hFF336699" is read as 0xFF336699 and the mask leaves 0x336699; a six-digit value passes
  // unchanged.
  return value & 0xFFFFFF;
}

WindowRecord ParseLayout(const std::string& json, const std::string& what) {
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  // A syntax error gives a null document. Valid JSON with a list at the top passes this test and
  // is caught by the next one.
  if (doc.isNull()) Malformed(what, error.errorString().toStdString());
  if (!doc.isObject()) Malformed(what, "not an object");
  QJsonObject o = doc.object();
  // Starts with the defaults from the declaration, so "{}" gives a window 410 wide and 140 high.
  WindowRecord w;
  Reader r{o, what};
  r.Get("Name", w.Name);
  r.Get("Title", w.Title);
  r.Get("FrameKind", w.FrameKind);
  r.Get("Left", w.Left);
  r.Get("Top", w.Top);
  r.Get("Width", w.Width);
  r.Get("Height", w.Height);
  r.Get("MinWidth", w.MinWidth);
  r.Get("MinHeight", w.MinHeight);
  r.Get("MaxWidth", w.MaxWidth);
  r.Get("MaxHeight", w.MaxHeight);
  r.Get("CloseBox", w.CloseBox);
  r.Get("Resizable", w.Resizable);
  r.Get("MaximizeButton", w.MaximizeButton);
  r.Get("MinimizeButton", w.MinimizeButton);
  r.Get("Visible", w.Visible);
  r.Get("FullScreen", w.FullScreen);
  r.GetColor("BackColor", w.BackColor);
  r.Get("HasBackColor", w.HasBackColor);
  r.Get("MenuBarVisible", w.MenuBarVisible);
  auto controls = o.value("Controls");
  if (!controls.isUndefined() && !controls.isArray()) Malformed(what, "Controls is not a list");
  // An absent Controls key is still undefined here; toArray then gives an empty list and the
  // window has no controls.
  for (const auto& item : controls.toArray()) {
    if (!item.isObject()) Malformed(what, "a control is not an object");
    QJsonObject co = item.toObject();
    ControlRecord c;
    Reader cr{co, what};
    cr.Get("Kind", c.Kind);
    cr.Get("Name", c.Name);
    // A missing key and an empty text are refused alike, since both leave the field empty.
    if (c.Kind.empty() || c.Name.empty()) Malformed(what, "a control without Kind or Name");
    cr.Get("Left", c.Left);
    cr.Get("Top", c.Top);
    cr.Get("Width", c.Width);
    cr.Get("Height", c.Height);
    cr.Get("LockLeft", c.LockLeft);
    cr.Get("LockTop", c.LockTop);
    cr.Get("LockRight", c.LockRight);
    cr.Get("LockBottom", c.LockBottom);
    cr.Get("Visible", c.Visible);
    cr.Get("Enabled", c.Enabled);
    cr.Get("Page", c.Page);
    cr.Get("Parent", c.Parent);
    cr.Get("Caption", c.Caption);
    cr.Get("Text", c.Text);
    cr.Get("FontName", c.FontName);
    cr.Get("FontSize", c.FontSize);
    cr.Get("Bold", c.Bold);
    cr.GetColor("TextColor", c.TextColor);
    cr.Get("Alignment", c.Alignment);
    cr.Get("Multiline", c.Multiline);
    cr.Get("Default", c.Default);
    cr.Get("Cancel", c.Cancel);
    cr.Get("Value", c.Value);
    cr.Get("Maximum", c.Maximum);
    cr.Get("Index", c.Index);
    cr.Get("Password", c.Password);
    cr.Get("CueText", c.CueText);
    cr.Get("ReadOnly", c.ReadOnly);
    cr.Get("Border", c.Border);
    cr.GetColor("BackColor", c.BackColor);
    cr.Get("Selectable", c.Selectable);
    cr.Get("PageCount", c.PageCount);
    cr.Get("ListIndex", c.ListIndex);
    auto rows = co.value("Rows");
    if (!rows.isUndefined()) {
      if (!rows.isArray()) Malformed(what, "Rows is not a list");
      for (const auto& row : rows.toArray()) {
        if (!row.isString()) Malformed(what, "a row is not text");
        c.Rows.push_back(row.toString().toStdString());
      }
    }
    w.Controls.push_back(std::move(c));
  }
  return w;
}

WindowRecord LoadLayout(const std::string& name) {
  // The name serves twice: "Main" opens ":/layouts/Main.json" and also labels the errors that
  // ParseLayout raises.
  QFile file(QString(":/layouts/%1.json").arg(QString::fromStdString(name)));
  if (!file.open(QIODevice::ReadOnly)) throw UnsupportedFormatException("No layout named " + name);
  return ParseLayout(file.readAll().toStdString(), name);
}

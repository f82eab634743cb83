// Layout records: a window's properties and its controls, read from the
// JSON files compiled in as ":/layouts/<Name>.json".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ControlRecord {
  std::string Kind;
  std::string Name;
  int64_t Left = 0, Top = 0, Width = 100, Height = 20;
  bool LockLeft = true, LockTop = true, LockRight = false, LockBottom = false;
  bool Visible = true, Enabled = true;
  int64_t Page = 0;        // page-panel index plus 1; 0 on the window itself
  std::string Parent;      // another control's name, "" for none
  std::string Caption;
  std::string Text;
  std::string FontName = "System";
  double FontSize = 0;     // layout units, shown as pixels; 0 is the standard size
  bool Bold = false;
  uint32_t TextColor = 0x000000;
  int64_t Alignment = 0;   // 0 left, 1 centred, 2 right
  bool Multiline = false;
  bool Default = false, Cancel = false;
  int64_t Value = 0, Maximum = 100;
  int64_t Index = -1;      // member index within a control set; -1 for none
  bool Password = false;   // text field: typed characters are masked
  std::string CueText;     // text field: the hint shown while empty
  bool ReadOnly = false;   // text field: typing changes nothing
  bool Border = true;      // text field: framed
  uint32_t BackColor = 0xFFFFFF;  // text field
  bool Selectable = false; // label: the user may select its text
  int64_t PageCount = 1;   // page panel
  std::vector<std::string> Rows;  // pop-up menu: its initial rows
  int64_t ListIndex = -1;  // pop-up menu: the selected row, -1 for none
};

struct WindowRecord {
  std::string Name;
  std::string Title;
  int64_t FrameKind = 0;   // 0 document window, 8 sheet
  int64_t Left = 0, Top = 0, Width = 410, Height = 140;
  int64_t MinWidth = 64, MinHeight = 64, MaxWidth = 32000, MaxHeight = 32000;
  bool CloseBox = true, Resizable = true, Visible = true, FullScreen = false;
  bool MaximizeButton = true, MinimizeButton = true;  // document windows only
  uint32_t BackColor = 0xFFFFFF;
  bool HasBackColor = true;
  bool MenuBarVisible = true;
  std::vector<ControlRecord> Controls;
};

// Reads ":/layouts/<name>.json"; raises UnsupportedFormatException when the
// record is missing or malformed.
WindowRecord LoadLayout(const std::string& name);
// Parses a record from JSON text (the loader's worker).
WindowRecord ParseLayout(const std::string& json, const std::string& what);
// "&hRRGGBB" (also "#RRGGBB") as 0xRRGGBB.
uint32_t ParseColor(const std::string& text);

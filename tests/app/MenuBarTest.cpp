/*
 * Compares the application's menu bar with a table of every item expected in it. One test checks
 * that the shared bar is a single object with as many items as the table has rows. The other
 * builds its own bar and goes through the table row by row, because captions on the shared bar
 * change as windows switch display mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainMenuBar.h"
#include "tests/app/ShellTestSupport.h"

namespace {

enum Kind { kPlain, kApplication, kQuit };

// One expected item. The menu field names the parent by its item name, and text is compared
// exactly, including the trailing space in "View ".
struct Row {
  std::string menu;  // "" for the bar itself
  std::string name;
  Kind kind;
  std::string text;
  std::string shortcut;
};

// The order matters: each menu is followed directly by its own items, the order in which AllItems
// lists them.
const std::vector<Row> kTable = {
    {"", "FileMenu", kPlain, "&File", ""},
    {"FileMenu", "FileQuit", kQuit, "&Quit", "Cmd+Q"},
    {"", "EditMenu", kPlain, "&Edit", ""},
    {"EditMenu", "EditUndo", kPlain, "&Undo", "Cmd+Z"},
    {"EditMenu", "EditSeparator1", kPlain, "-", ""},
    {"EditMenu", "EditCut", kPlain, "Cu&t", "Cmd+X"},
    {"EditMenu", "EditCopy", kPlain, "&Copy", "Cmd+C"},
    {"EditMenu", "EditPaste", kPlain, "&Paste", "Cmd+V"},
    {"EditMenu", "EditClear", kPlain, "&Delete", ""},
    {"EditMenu", "EditSeparator2", kPlain, "-", ""},
    {"EditMenu", "EditSelectAll", kPlain, "Select &All", "Cmd+A"},
    {"EditMenu", "EditAboutQuorvLumetra", kApplication, "About Quorv Lumetra", ""},
    {"EditMenu", "EditCheckForUpdates", kApplication, "Check For Updates...", ""},
    {"", "ViewMenu", kPlain, "View ", ""},
    {"ViewMenu", "ViewReload", kPlain, "Reload", "Cmd+R"},
    {"ViewMenu", "ViewDisplayAsWindow", kPlain, "Display As Window", ""},
};

// A bar built afresh: the shared one may have had captions rewritten.
class FreshBar : public MainMenuBar {
 public:
  FreshBar() = default;
};

using MenuBarTable = ShellTest;

TEST_F(MenuBarTable, SharedBarIsBuiltOnce) {
  MainMenuBar* bar = MainMenuBar::Instance();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(MainMenuBar::Instance(), bar);
  EXPECT_EQ(bar->AllItems().size(), kTable.size());
}

TEST_F(MenuBarTable, BarHoldsEveryItemInTableOrder) {
  FreshBar fresh;
  MenuBar* bar = &fresh;

  std::vector<std::string> order;
  for (MenuItem* item : bar->AllItems()) order.push_back(item->Name());
  std::vector<std::string> expected;
  for (const auto& row : kTable) expected.push_back(row.name);
  EXPECT_EQ(order, expected);
  // Count covers direct children only: three menus, although AllItems returns all sixteen items.
  EXPECT_EQ(bar->Count(), 3u);

  for (const auto& row : kTable) {
    SCOPED_TRACE(row.name);
    MenuItem* item = bar->FindItem(row.name);
    // Fatal, since the checks below use the item; a missing one ends the test instead of crashing
    // it.
    ASSERT_NE(item, nullptr);
    // The bar is itself a menu item, so it can stand as the parent of the top-level menus.
    MenuItem* parent = row.menu.empty() ? bar : bar->FindItem(row.menu);
    EXPECT_EQ(item->Parent(), parent);
    EXPECT_EQ(item->Text(), row.text);
    EXPECT_EQ(item->KeyboardShortcut(), row.shortcut);
    EXPECT_TRUE(item->AutoEnable());
    EXPECT_TRUE(item->Visible());
    EXPECT_EQ(item->IsApplicationMenuItem(), row.kind == kApplication);
    EXPECT_EQ(item->IsQuitMenuItem(), row.kind == kQuit);
    EXPECT_EQ(item->IsSeparator(), row.text == "-");
    if (!row.menu.empty()) {
      EXPECT_EQ(item->Count(), 0u);
    }
  }
}

}  // namespace

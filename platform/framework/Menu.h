// Menu items, menus and the menu bar. The model is platform-neutral; every
// top-level window shows its own Qt menu bar built from it and kept in sync.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class MenuBar;
class MenuItemView;

class MenuItem {  // items are owned by their parent menu or bar
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::string Name() const { return name_; }
  void SetName(const std::string& name);
  // "&" marks the access key ("&&" is a plain "&"); "-" is a separator.
  std::string Text() const { return text_; }
  void SetText(const std::string& text);
  // "Cmd+Q": Cmd is the platform's command key (Ctrl here); "" for none.
  std::string KeyboardShortcut() const { return shortcut_; }
  void SetKeyboardShortcut(const std::string& shortcut);
  bool AutoEnable() const { return auto_enable_; }
  void SetAutoEnable(bool value) { auto_enable_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool IsSeparator() const { return text_ == "-"; }

  void Append(std::unique_ptr<MenuItem> item);
  MenuItem* Child(const std::string& name) const;  // direct child by name, nullptr when absent
  size_t Count() const { return children_.size(); }
  MenuItem* Item(size_t index) const;               // nullptr when out of range
  MenuItem* Parent() const { return parent_; }

  // As if chosen in the frontmost window: runs the handler chain.
  void Trigger();

  // Kinds the platform places itself.
  virtual bool IsApplicationMenuItem() const { return false; }
  virtual bool IsQuitMenuItem() const { return false; }

 private:
  friend class MenuItemView;
  MenuBar* Bar() const;
  void Changed();

  std::string name_;
  std::string text_;
  std::string shortcut_;
  bool auto_enable_ = true;
  bool visible_ = true;
  bool enabled_ = true;
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> children_;
  std::vector<MenuItemView*> views_;  // the Qt actions showing this item
};

// Shown in the application menu, whatever menu it was appended to.
class ApplicationMenuItem : public MenuItem {
 public:
  bool IsApplicationMenuItem() const override { return true; }
};

// Placed at the end of the application menu; runs the platform's quit.
class QuitMenuItem : public MenuItem {
 public:
  bool IsQuitMenuItem() const override { return true; }
};

class MenuBar : public MenuItem {  // its children are the menus
 public:
  MenuBar();
  ~MenuBar() override;
  MenuItem* FindItem(const std::string& name) const;  // anywhere in the bar, nullptr when absent
  // Every item of the bar, depth first, in order.
  std::vector<MenuItem*> AllItems() const;

 private:
  friend class MenuItem;
  friend class MenuItemView;
  void StructureChanged();
  std::vector<MenuItemView*> bar_views_;  // the Qt menu bars built from this bar
};

// The name of the application menu (the application's display name).
std::string ApplicationMenuTitle();

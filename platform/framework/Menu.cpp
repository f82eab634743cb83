/*
 * Keeps Qt menus in step with a platform-neutral tree of menu items. BuildNativeMenuBar walks the
 * tree and attaches a MenuItemView to the Qt objects that show its items. A changed property then
 * updates the existing actions at once, while a changed structure schedules a rebuild of the bar
 * through its window. A chosen action goes the other way, through Dispatch to RunChosenMenuItem,
 * which asks the window or the application to handle the item's name. Items and views hold plain
 * pointers to each other, so whichever goes first must detach.
 */
#include "platform/framework/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/NativeMenu.h"
#include "platform/framework/Window.h"

// One Qt object showing one model item (an action), or a whole bar. It lives
// as a child of its Qt object and unhooks itself from the model when either
// side goes away first.
class MenuItemView : public QObject {
 public:
  // The Qt object owns the view as its parent; the item merely lists it. Pass is_bar as true only
  // for a MenuBar, because the cast is unchecked. A bar's view goes into bar_views_, the list that
  // StructureChanged walks.
  MenuItemView(MenuItem* item, QObject* native, QAction* action, bool is_bar)
      : QObject(native), item_(item), action_(action), is_bar_(is_bar) {
    if (is_bar_)
      static_cast<MenuBar*>(item_)->bar_views_.push_back(this);
    else
      item_->views_.push_back(this);
  }
  ~MenuItemView() override { Detach(); }

  // Reached from both sides, from the view's destructor and from the item's; clearing item_ makes
  // a second call do nothing.
  void Detach() {
    if (!item_) return;
    auto& list = is_bar_ ? static_cast<MenuBar*>(item_)->bar_views_ : item_->views_;
    std::erase(list, this);
    item_ = nullptr;
  }

  void Update() {
    if (!item_ || !action_) return;
    if (item_->IsSeparator()) {
      // Update does not turn this flag off again, so SetText asks for a rebuild when an item stops
      // being a separator.
      action_->setSeparator(true);
      action_->setVisible(item_->Visible());
      return;
    }
    action_->setText(QString::fromStdString(item_->Text()));
    action_->setEnabled(item_->Enabled() && !BlockedBarMenu());
    if (!action_->menu()) {
      action_->setShortcut(ShortcutFor(item_->KeyboardShortcut()));
      action_->setVisible(item_->Visible());
    } else {
      UpdateMenuVisibility(action_->menu(), item_->Visible());
    }
  }

  // A menu of a bar whose window is under a sheet.
  bool BlockedBarMenu() const {
    // Only a menu whose parent is the bar itself can be blocked: a submenu's parent is a QMenu,
    // and the cast gives null. A bar without the property counts as not blocked.
    if (!action_ || !action_->menu()) return false;
    auto* bar = qobject_cast<QMenuBar*>(action_->menu()->parent());
    return bar && bar->property("lumetraBlocked").toBool();
  }

  // A menu shows when it is visible and holds something to choose.
  static void UpdateMenuVisibility(QMenu* menu, bool visible) {
    // Separators do not count: a menu with one separator and one hidden item leaves this false and
    // is hidden.
    bool any = false;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible()) any = true;
    menu->menuAction()->setVisible(visible && any);
  }

  // Joins changes: five Append calls in one event handler lead to one rebuild, run from the event
  // loop. The view is the timer's context, so nothing fires once the view is deleted.
  void ScheduleRebuild(std::function<void()> rebuild) {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this, rebuild] {
      // Cleared first, so that a change made during the rebuild can schedule another.
      pending_ = false;
      rebuild();
    });
  }

  MenuItem* item_;
  // Null in a bar's view; elsewhere it turns null by itself when Qt deletes the action.
  QPointer<QAction> action_;
  bool is_bar_;
  bool pending_ = false;
  // Set on a bar's view only; StructureChanged skips views where it is empty.
  std::function<void()> rebuild_;
};

std::string ApplicationMenuTitle() { return "Quorv Lumetra"; }

MenuItem::MenuItem() = default;

MenuItem::~MenuItem() {
  // Loops over a copy, because Detach erases from views_ on the way.
  for (MenuItemView* v : std::vector<MenuItemView*>(views_)) v->Detach();
}

MenuBar* MenuItem::Bar() const {
  const MenuItem* top = this;
  while (top->parent_) top = top->parent_;
  // Null when the root is no MenuBar, as for a menu not yet appended to one; callers then skip the
  // rebuild.
  return const_cast<MenuBar*>(dynamic_cast<const MenuBar*>(top));
}

void MenuItem::Changed() {
  for (MenuItemView* v : views_) v->Update();
  // A menu's own visibility follows its items.
  if (parent_)
    for (MenuItemView* v : parent_->views_) v->Update();
}

void MenuItem::SetName(const std::string& name) { name_ = name; }
void MenuItem::SetText(const std::string& text) {
  // Compared before text_ is assigned, since IsSeparator reads it: "-" to "Open" gives true,
  // "Open" to "Save" false. A separator's action has no triggered handler, so new text alone would
  // not make it work.
  bool separator_changed = (text == "-") != IsSeparator();
  text_ = text;
  if (separator_changed) {
    if (MenuBar* bar = Bar()) bar->StructureChanged();
  }
  Changed();
}
void MenuItem::SetKeyboardShortcut(const std::string& shortcut) {
  shortcut_ = shortcut;
  Changed();
}
void MenuItem::SetVisible(bool value) {
  visible_ = value;
  Changed();
}
void MenuItem::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Changed();
}

void MenuItem::Append(std::unique_ptr<MenuItem> item) {
  // Raised before the tree is touched, so a failed call leaves it as it was.
  if (!item) throw NilObjectException("MenuItem.Append: item cannot be nil.");
  item->parent_ = this;
  children_.push_back(std::move(item));
  if (MenuBar* bar = Bar()) bar->StructureChanged();
}

MenuItem* MenuItem::Child(const std::string& name) const {
  // With duplicate names the first in order wins.
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

MenuItem* MenuItem::Item(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Acts on the window in front, whereas a click goes to the window its bar was built for.
void MenuItem::Trigger() { RunChosenMenuItem(*this, Window::Frontmost()); }

MenuBar::MenuBar() = default;

MenuBar::~MenuBar() {
  // Must be done here: bar_views_ no longer exists when the base destructor runs, and that one
  // detaches only what is in views_.
  for (MenuItemView* v : std::vector<MenuItemView*>(bar_views_)) v->Detach();
}

namespace {

void Collect(const MenuItem& item, std::vector<MenuItem*>& out) {
  for (size_t i = 0; i < item.Count(); ++i) {
    // An item comes before its children: File holding Open and Recent, then Edit, gives File,
    // Open, Recent, Edit.
    out.push_back(item.Item(i));
    Collect(*item.Item(i), out);
  }
}

}  // namespace

std::vector<MenuItem*> MenuBar::AllItems() const {
  std::vector<MenuItem*> out;
  Collect(*this, out);
  return out;
}

MenuItem* MenuBar::FindItem(const std::string& name) const {
  for (MenuItem* item : AllItems())
    if (item->Name() == name) return item;
  return nullptr;
}

void MenuBar::StructureChanged() {
  for (MenuItemView* v : bar_views_)
    if (v->rebuild_) v->ScheduleRebuild(v->rebuild_);
}

void SetNativeMenuBarBlocked(QMenuBar* bar, bool blocked) {
  if (!bar || bar->property("lumetraBlocked").toBool() == blocked) return;
  // Set before the updates, because BlockedBarMenu reads it from the bar.
  bar->setProperty("lumetraBlocked", blocked);
  // The views carry no meta-object: findChildren<MenuItemView*> would match any object.
  for (QObject* child : bar->findChildren<QObject*>())
    if (auto* view = dynamic_cast<MenuItemView*>(child)) view->Update();
}

QKeySequence ShortcutFor(const std::string& shortcut) {
  if (shortcut.empty()) return {};
  QStringList parts = QString::fromStdString(shortcut).split('+');
  // "Cmd++" names the plus key itself.
  if (shortcut.size() > 1 && shortcut.back() == '+' && parts.size() >= 2 && parts.back().isEmpty()) {
    // "Cmd++" splits into "Cmd" and two empty parts; dropping one and filling the other leaves
    // "Cmd" and "+". A lone "+" needs none of this, as its two empty parts join back to "+".
    parts.removeLast();
    parts.last() = "+";
  }
  // Each part is mapped once, so the "Ctrl" made from Cmd does not become "Meta" in turn:
  // "Cmd+Option+S" gives "Ctrl+Alt+S".
  for (QString& p : parts) {
    QString k = p.trimmed();
    if (k.compare("Cmd", Qt::CaseInsensitive) == 0 || k.compare("Command", Qt::CaseInsensitive) == 0)
      p = "Ctrl";
    else if (k.compare("Option", Qt::CaseInsensitive) == 0 || k.compare("Alt", Qt::CaseInsensitive) == 0)
      p = "Alt";
    else if (k.compare("Ctrl", Qt::CaseInsensitive) == 0 || k.compare("Control", Qt::CaseInsensitive) == 0)
      p = "Meta";
    else
      p = k;
  }
  return QKeySequence::fromString(parts.join('+'), QKeySequence::PortableText);
}

void RunChosenMenuItem(MenuItem& item, Window* window) {
  std::string name = item.Name();
  bool handled = false;
  if (window)
    handled = window->HandleMenuItem(name);
  else if (Application* app = Application::Instance())
    handled = app->HandleMenuItem(name);
  // A handler that returns true for the quit item holds the quit back.
  if (!handled && item.IsQuitMenuItem()) {
    if (Application* app = Application::Instance())
      app->Quit(0);
    else
      Framework::RecordQuit(0);
  }
}

namespace {

QAction* MakeAction(MenuItem& item, QWidget* owner, const std::weak_ptr<Window>& window) {
  auto* action = new QAction(owner);
  auto* view = new MenuItemView(&item, action, action, false);
  view->Update();
  if (!item.IsSeparator()) {
    // The handler finds the item through its view, so it does nothing once either is gone. The
    // window is held weakly, and a closed one counts as none, which sends the name to the
    // application.
    QPointer<MenuItemView> guard(view);
    QObject::connect(action, &QAction::triggered, action, [guard, window] {
      Dispatch([&] {
        if (!guard || !guard->item_) return;
        auto w = window.lock();
        RunChosenMenuItem(*guard->item_, w && w->IsOpen() ? w.get() : nullptr);
      });
    });
  }
  return action;
}

void WatchOpening(QMenu* menu, const std::weak_ptr<Window>& window) {
  // The signal comes before the menu appears, so what EnableMenuItems changes can still show in
  // it.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [window] {
    Dispatch([&] {
      if (auto w = window.lock()) w->EnableMenuItems();
    });
  });
}

void FillMenu(QMenu* menu, MenuItem& model, const std::weak_ptr<Window>& window) {
  for (size_t i = 0; i < model.Count(); ++i) {
    MenuItem& item = *model.Item(i);
    // BuildNativeMenuBar gathers these from the whole tree; added here too, they would show twice.
    if (item.IsApplicationMenuItem() || item.IsQuitMenuItem()) continue;  // placed by the platform
    if (item.Count() > 0) {
      auto* sub = new QMenu(menu);
      auto* view = new MenuItemView(&item, sub, sub->menuAction(), false);
      FillMenu(sub, item, window);
      WatchOpening(sub, window);
      menu->addMenu(sub);
      // Comes last because visibility depends on the actions already in the submenu: before
      // FillMenu it would count as empty and be hidden.
      view->Update();
    } else {
      menu->addAction(MakeAction(item, menu, window));
    }
  }
}

}  // namespace

QMenuBar* BuildNativeMenuBar(MenuBar& bar, std::weak_ptr<Window> window, QWidget* parent) {
  auto* qbar = new QMenuBar(parent);
  // Keeps the bar inside the window on platforms that have a global menu bar.
  qbar->setNativeMenuBar(false);
  auto* bar_view = new MenuItemView(&bar, qbar, nullptr, true);
  // Holds the window weakly, so the bar does not keep it alive and a late rebuild finds nothing to
  // do.
  bar_view->rebuild_ = [window] {
    if (auto w = window.lock()) w->RebuildMenuBar();
  };

  // The application menu: its items in model order, then the quit item.
  std::vector<MenuItem*> app_items, quit_items;
  for (MenuItem* item : bar.AllItems()) {
    if (item->IsApplicationMenuItem()) app_items.push_back(item);
    if (item->IsQuitMenuItem()) quit_items.push_back(item);
  }
  if (!app_items.empty() || !quit_items.empty()) {
    auto* app_menu = new QMenu(QString::fromStdString(ApplicationMenuTitle()), qbar);
    for (MenuItem* item : app_items) app_menu->addAction(MakeAction(*item, app_menu, window));
    if (!app_items.empty() && !quit_items.empty()) app_menu->addSeparator();
    for (MenuItem* item : quit_items) app_menu->addAction(MakeAction(*item, app_menu, window));
    WatchOpening(app_menu, window);
    qbar->addMenu(app_menu);
  }
  for (size_t i = 0; i < bar.Count(); ++i) {
    MenuItem& menu_item = *bar.Item(i);
    if (menu_item.IsApplicationMenuItem() || menu_item.IsQuitMenuItem()) continue;
    // Unlike in FillMenu, an item without children gets a menu as well; Update then hides it as
    // empty.
    auto* menu = new QMenu(qbar);
    auto* view = new MenuItemView(&menu_item, menu, menu->menuAction(), false);
    FillMenu(menu, menu_item, window);
    WatchOpening(menu, window);
    qbar->addMenu(menu);
    view->Update();
  }
  return qbar;
}

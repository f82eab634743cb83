// Events with handlers attached at run time. A handler receives the object
// that raised the event first, then the event's own arguments.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

template <typename Sender, typename Signature>
class Event;

template <typename Sender, typename R, typename... Args>
class Event<Sender, R(Args...)> {
 public:
  using Handler = std::function<R(Sender&, Args...)>;
  using HandlerId = int;

  HandlerId AddHandler(Handler handler) {
    handlers_.push_back({next_id_, std::move(handler)});
    return next_id_++;
  }
  void RemoveHandler(HandlerId id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllHandlers() { handlers_.clear(); }
  bool HasHandlers() const { return !handlers_.empty(); }

  // Calls the handlers in the order they were added. A Boolean event stops
  // at the first handler that answers True; another result type answers the
  // last handler's result. A handler may add or remove handlers meanwhile.
  R Raise(Sender& sender, Args... args) {
    auto snapshot = handlers_;
    if constexpr (std::is_void_v<R>) {
      for (auto& e : snapshot) e.handler(sender, args...);
    } else if constexpr (std::is_same_v<R, bool>) {
      for (auto& e : snapshot)
        if (e.handler(sender, args...)) return true;
      return false;
    } else {
      R result{};
      for (auto& e : snapshot) result = e.handler(sender, args...);
      return result;
    }
  }

 private:
  struct Entry {
    HandlerId id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  HandlerId next_id_ = 1;
};

#include "app/Pictures.h"

namespace {

// Loads again on every call until a load succeeds, then keeps the picture.
std::shared_ptr<Picture> Kept(std::shared_ptr<Picture>& kept, const char* name) {
  if (!kept) kept = Picture::FromBundle(name);
  return kept;
}

}  // namespace

std::shared_ptr<Picture> qlxbug() {
  static std::shared_ptr<Picture> kept;
  return Kept(kept, "qlxbug");
}

std::shared_ptr<Picture> qlxlogo() {
  static std::shared_ptr<Picture> kept;
  return Kept(kept, "qlxlogo");
}

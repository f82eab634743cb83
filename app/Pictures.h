// The bundle pictures, loaded by name on first use and kept for the run.
#pragma once

#include <memory>

#include "platform/framework/Picture.h"

// The brand mark; nullptr while it cannot be loaded.
std::shared_ptr<Picture> qlxbug();
// The registration wizard's logo; nullptr while it cannot be loaded.
std::shared_ptr<Picture> qlxlogo();

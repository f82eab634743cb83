// A binary of its own: the pictures are kept for the whole process once
// loaded, so no other test may load them first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <filesystem>

#include "app/LogoBugCanvas.h"
#include "app/NetworkErrorWindow.h"
#include "app/GameWindow.h"
#include "app/Pictures.h"
#include "platform/framework/Application.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Window.h"
#include "tests/app/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

using Pictures = ShellTest;

TEST_F(Pictures, PicturesLoadUntilOneIsKeptForTheRun) {
  // A bundle without pictures: every call tries again and answers nothing.
  fs::path bundle = fs::path(data_home_) / "Bundle.app";
  fs::create_directories(bundle / "Resources");
  Framework::SetBundleFolder(bundle.string());
  EXPECT_EQ(qlxbug(), nullptr);
  EXPECT_EQ(qlxlogo(), nullptr);

  // The canvas copes: no backdrop, nothing drawn, nothing raised.
  auto parent = Window::New<GameWindow>();
  parent->Show();
  auto sheet = Window::New<NetworkErrorWindow>(parent.get());
  EXPECT_EQ(sheet->LogoBugCanvas1()->Backdrop(), nullptr);
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QImage blank = image;
  {
    Graphics g(image);
    EXPECT_NO_THROW(sheet->LogoBugCanvas1()->Event_Paint(g, {}));
  }
  EXPECT_EQ(image, blank);

  // Once the pictures are there, the next call loads and keeps them.
  fs::path source = fs::path(getenv("LUMETRA_BUNDLE_DIR")) / "Resources";
  for (const char* name : {"qlxbug.png", "qlxbug@2x.png", "qlxlogo.png", "qlxlogo@2x.png"})
    fs::copy_file(source / name, bundle / "Resources" / name);
  auto bug = qlxbug();
  auto logo = qlxlogo();
  ASSERT_NE(bug, nullptr);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width(), 235);
  EXPECT_EQ(logo->Height(), 92);
  fs::remove_all(bundle / "Resources");
  EXPECT_EQ(qlxbug(), bug);
  EXPECT_EQ(qlxlogo(), logo);
}

}  // namespace

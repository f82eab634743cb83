// The bundle wrapper against real GNUstep bundles laid out by the tests.
#include <gtest/gtest.h>

#include <string>

#include "ServicesSupport.h"
#include "foundation/NSBundle.h"
#include "foundation/NSURL.h"
#include "platform/core/Exceptions.h"

namespace services_test {
namespace {

// A loadable bundle: Info-gnustep.plist naming the executable and the
// principal class, and the plug-in module compiled from fixtures/PlugMain.m.
fs::path PlugInBundle() {
  fs::path dir = TestFolder() / "PlugIn.bundle";
  WriteFile(dir / "Resources" / "Info-gnustep.plist",
            "{ CFBundleIdentifier = \"com.quorv.test.plugin\"; NSExecutable = PlugIn;"
            " NSPrincipalClass = PlugMain; }");
  fs::copy_file(LUMETRA_TEST_PLUGIN, dir / "PlugIn", fs::copy_options::overwrite_existing);
  return dir;
}

Ref<NSURL> FolderURL(const fs::path& dir) { return NSURL::CreateWithPath(Str(dir.c_str()), true); }

TEST(NSBundleFinders, UnknownIdentifierIsNil) {
  EXPECT_FALSE(NSBundle::LoadFromIdentifier("org.sparkle-project.Sparkle.none"));
  EXPECT_FALSE(NSBundle::LoadFromIdentifier(""));
  EXPECT_FALSE(NSBundle::LoadFromClass("NoSuchClass"));  // sent as nil
}

TEST(NSBundleFinders, MainBundleAndItsPrivateFrameworks) {
  Ref<NSBundle> main = NSBundle::MainBundle();
  ASSERT_TRUE(main);
  ASSERT_NE(main->Operator_Convert(), nullptr);
  Ref<NSURL> frameworks = main->PrivateFrameworksURL();
  ASSERT_TRUE(frameworks);
  EXPECT_TRUE(frameworks->IsFile());
  EXPECT_EQ(Text(frameworks->LastPathComponent()), "PrivateFrameworks");
  EXPECT_EQ(Text(frameworks->Path()), Text(main->PrivateFrameworksPath()));
  EXPECT_EQ(Text(frameworks->DeleteLastComponent()->Path()), Text(main->BundlePath()));
  // No framework there: the lookup the update module falls back on is Nil.
  EXPECT_FALSE(NSBundle::LoadFromURL(frameworks->AppendComponent("Sparkle.framework")));
}

TEST(NSBundleFinders, LoadFromURL) {
  EXPECT_FALSE(NSBundle::LoadFromURL(Nil));
  EXPECT_FALSE(NSBundle::LoadFromURL(FolderURL(TestFolder() / "missing.bundle")));

  fs::path dir = PlugInBundle();
  EXPECT_FALSE(NSBundle::LoadFromIdentifier("com.quorv.test.plugin"));  // not made yet
  Ref<NSBundle> bundle = NSBundle::LoadFromURL(FolderURL(dir));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(Text(bundle->BundleIdentifier()), "com.quorv.test.plugin");
  EXPECT_EQ(Text(bundle->BundlePath()), dir.string());
  // Once made, the bundle is found by its identifier.
  Ref<NSBundle> again = NSBundle::LoadFromIdentifier("com.quorv.test.plugin");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Operator_Convert(), bundle->Operator_Convert());
  EXPECT_NE(again.get(), bundle.get());  // a new wrapper of the same bundle
}

TEST(NSBundleLoading, LoadClassLoadsTheCode) {
  Ref<NSBundle> bundle = NSBundle::LoadFromURL(FolderURL(PlugInBundle()));
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->IsLoaded());
  Class plug = bundle->LoadClass(Str("PlugMain"));
  ASSERT_NE(plug, nullptr);
  EXPECT_TRUE(bundle->IsLoaded());
  EXPECT_EQ(objc::Send<int>(plug, "answer"), 42);
  EXPECT_EQ(bundle->PrincipalClass(), plug);
  EXPECT_EQ(bundle->LoadClass(Str("NoSuchClass")), nullptr);
  EXPECT_THROW(bundle->LoadClass(Nil), NilObjectException);
}

}  // namespace
}  // namespace services_test

// Bundle folders, resources, localizations and loading, against bundles laid
// out by the tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSBundle.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Runtime.h"
#include "tests/support/ChildProcess.h"

namespace services_test {
namespace {

// A bundle of resources: two localizations with string tables, a resource in
// one of them only, pictures, a sound, a sub-folder and an auxiliary
// executable.
fs::path TreeBundle() {
  // Tests call this several times in one process. The files are written again each time and the
  // path stays the same.
  fs::path dir = TestFolder() / "Tree.bundle";
  fs::path res = dir / "Resources";
  WriteFile(res / "Info-gnustep.plist",
            "{ CFBundleIdentifier = \"com.quorv.test.tree\"; CFBundleDevelopmentRegion = \"en\";"
            " CFBundleLocalizations = (en, de); CFBundleName = Tree; }");
  // The entry with the empty key gives lookups of "" a text to find. ChoiceAndStrings compares
  // such a lookup with one whose key is Nil.
  WriteFile(res / "en.lproj" / "Localizable.strings", "\"greeting\" = \"Hello\";\n\"\" = \"empty key\";\n");
  WriteFile(res / "de.lproj" / "Localizable.strings", "\"greeting\" = \"Hallo\";\n");
  // Only the German folder has this file, so a lookup shows whether it kept to the localization it
  // was given.
  WriteFile(res / "de.lproj" / "only.txt", "de");
  WriteFile(res / "Other.strings", "\"other\" = \"From the other table\";\n");
  WriteFile(res / "pic.png", "png");
  WriteFile(res / "pic2.tiff", "tiff");
  WriteFile(res / "snd.wav", "wav");
  WriteFile(res / "sub" / "x.txt", "x");
  // The modes matter: aux may be executed and plain may not, which is what the lookup of auxiliary
  // executables has to tell apart.
  WriteFile(dir / "aux", "#!/bin/sh\n", 0755);
  WriteFile(dir / "plain", "not a program\n", 0644);
  fs::create_directories(dir / "folder");
  // create_symlink throws when the name is taken, as it is from the second call on.
  fs::remove(dir / "linked");
  fs::create_symlink("aux", dir / "linked");
  return dir;
}

// Lays out a bundle whose executable has the given bytes. With a null executable both the
// NSExecutable entry and the file are left out and code is ignored. The folder's name goes into
// the identifier, "Garbage.bundle" giving "com.quorv.test.Garbage.bundle", so bundles with
// different names do not share one.
fs::path CodeBundle(const char* name, const char* executable, const std::string& code) {
  fs::path dir = TestFolder() / name;
  std::string info = std::string("{ CFBundleIdentifier = \"com.quorv.test.") + name + "\";";
  if (executable) info += std::string(" NSExecutable = ") + executable + ";";
  WriteFile(dir / "Resources" / "Info-gnustep.plist", info + " }");
  if (executable) WriteFile(dir / executable, code, 0755);
  return dir;
}

// Lays out a bundle around a real shared object, whose path the build supplies in
// LUMETRA_TEST_PLUGIN. Its information names PlugMain as the principal class, the name by which
// the loading test finds the bundle again. Overwriting lets a repeated run in the same folder
// succeed.
fs::path PlugIn() {
  fs::path dir = TestFolder() / "Plug.bundle";
  WriteFile(dir / "Resources" / "Info-gnustep.plist",
            "{ CFBundleIdentifier = \"com.quorv.test.plug\"; NSExecutable = PlugIn; NSPrincipalClass = PlugMain; }");
  fs::copy_file(LUMETRA_TEST_PLUGIN, dir / "PlugIn", fs::copy_options::overwrite_existing);
  return dir;
}

// The result is set even when the folder is no bundle; the object inside it is nil then. Tests
// therefore look at Operator_Convert() to learn whether a bundle was found.
Ref<NSBundle> BundleAt(const fs::path& dir) { return New<NSBundle>(Str(dir.c_str())); }

// Keeps the order of the array, which the tests of preferred localizations depend on.
std::vector<std::string> Texts(const Ref<NSArray>& array) {
  std::vector<std::string> out;
  for (int64_t i = 0; i < array->Count(); ++i) out.push_back(TextOfObject(array->Value(i)));
  return out;
}

// Reduces the paths to file names and sorts them, so that a comparison depends neither on the
// folder nor on the order in which the files were listed.
std::vector<std::string> Names(const Ref<NSArray>& paths) {
  std::vector<std::string> out;
  for (const std::string& p : Texts(paths)) out.push_back(fs::path(p).filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Like Names, for URLs, and also records a failure for an entry that is not a file URL.
std::vector<std::string> URLNames(const Ref<NSArray>& urls) {
  std::vector<std::string> out;
  for (int64_t i = 0; i < urls->Count(); ++i) {
    Ref<NSURL> url = New<NSURL>(urls->Value(i), false);
    EXPECT_TRUE(url->IsFile());
    out.push_back(Text(url->LastPathComponent()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// An empty vector gives an array without elements, which is not the same argument as Nil.
Ref<NSArray> List(const std::vector<const char*>& texts) {
  std::vector<Ref<NSObject>> items;
  for (const char* t : texts) items.push_back(Str(t));
  return New<NSArray>(items);
}

TEST(NSBundleConstruction, FolderThatIsNoBundle) {
  fs::path plain = TestFolder() / "plain.txt";
  WriteFile(plain, "no bundle");
  // Tries the path and the URL constructor, each with a path that does not exist and with a
  // regular file. The wrapper is set but holds nil, and its members still answer: URLs and
  // dictionaries come back as Nil, NSString and NSArray results as wrappers around nil, and String
  // results as empty text.
  for (const Ref<NSBundle>& none :
       {BundleAt(TestFolder() / "no-such.bundle"), BundleAt(plain),
        New<NSBundle>(NSURL::CreateWithPath(Str((TestFolder() / "no-such.bundle").c_str()), true)),
        New<NSBundle>(NSURL::CreateWithPath(Str(plain.c_str()), false))}) {
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Operator_Convert(), nullptr);
    for (const Ref<NSURL>& url : {none->AppStoreReceiptURL(), none->BuiltInPlugInsURL(), none->BundleURL(),
                                  none->ExecutableURL(), none->PrivateFrameworksURL(), none->ResourceURL(),
                                  none->SharedFrameworksURL(), none->SharedSupportURL()}) {
      EXPECT_FALSE(url);
    }
    EXPECT_FALSE(none->InfoDictionary());
    EXPECT_FALSE(none->LocalizedInfoDictionary());
    for (const Ref<NSString>& text : {none->BuiltInPlugInsPath(), none->BundleIdentifier(), none->BundlePath(),
                                      none->DevelopmentLocalization(), none->ExecutablePath()}) {
      ASSERT_TRUE(text);
      EXPECT_TRUE(text == Nil);  // a string wrapper around nil equals Nil
    }
    for (const Ref<NSArray>& list :
         {none->Localizations(), none->ExecutableArchitectures(), none->PreferredLocalizations()}) {
      ASSERT_TRUE(list);
      EXPECT_EQ(list->Operator_Convert(), nullptr);
    }
    for (const String& text : {none->ResourcePath(), none->PrivateFrameworksPath(), none->SharedFrameworksPath(),
                               none->SharedSupportPath()}) {
      EXPECT_EQ(Text(text), "");
    }
    EXPECT_FALSE(none->IsLoaded());
  }

  // A Nil argument raises, whereas a path that leads nowhere gives the wrapper around nil checked
  // above.
  EXPECT_THROW(New<NSBundle>(Ref<NSString>()), NilObjectException);
  EXPECT_THROW(New<NSBundle>(Ref<NSURL>()), NilObjectException);
  // The same URL form works for a real bundle, so the nil results above come from the folders and
  // not from the constructor.
  Ref<NSBundle> byURL = New<NSBundle>(NSURL::CreateWithPath(Str(TreeBundle().c_str()), true));
  EXPECT_NE(byURL->Operator_Convert(), nullptr);
}

TEST(NSBundleFolders, IdentityFoldersAndInformation) {
  fs::path dir = TreeBundle();
  // Has to come before BundleAt: the identifier is expected to lead to the bundle only once it has
  // been made from its path.
  EXPECT_FALSE(NSBundle::LoadFromIdentifier("com.quorv.test.tree"));
  Ref<NSBundle> bundle = BundleAt(dir);
  ASSERT_NE(bundle->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(bundle->BundleIdentifier()), "com.quorv.test.tree");
  Ref<NSBundle> known = NSBundle::LoadFromIdentifier("com.quorv.test.tree");  // once made by its path
  ASSERT_TRUE(known);
  // Two wrappers, one bundle object: the lookup returns the object already made instead of a
  // second one.
  EXPECT_EQ(known->Operator_Convert(), bundle->Operator_Convert());
  EXPECT_EQ(Text(bundle->BundlePath()), dir.string());
  EXPECT_EQ(Text(bundle->BundleURL()->Path()), dir.string());
  EXPECT_EQ(Text(bundle->ResourcePath()), (dir / "Resources").string());
  EXPECT_EQ(Text(bundle->ResourceURL()->Path()), (dir / "Resources").string());
  // TreeBundle creates none of the framework, support or plug-in folders. Their paths are answered
  // all the same, so a path from these members does not prove that the folder exists.
  EXPECT_EQ(Text(bundle->PrivateFrameworksPath()), (dir / "PrivateFrameworks").string());
  EXPECT_EQ(Text(bundle->SharedFrameworksPath()), (dir / "SharedFrameworks").string());
  EXPECT_EQ(Text(bundle->SharedFrameworksURL()->Path()), (dir / "SharedFrameworks").string());
  EXPECT_EQ(Text(bundle->SharedSupportPath()), (dir / "SharedSupport").string());
  EXPECT_EQ(Text(bundle->SharedSupportURL()->Path()), (dir / "SharedSupport").string());
  EXPECT_EQ(Text(bundle->BuiltInPlugInsPath()), (dir / "PlugIns").string());
  EXPECT_EQ(Text(bundle->BuiltInPlugInsURL()->Path()), (dir / "PlugIns").string());
  EXPECT_FALSE(bundle->AppStoreReceiptURL());

  Ref<NSDictionary> info = bundle->InfoDictionary();
  ASSERT_TRUE(info);
  EXPECT_EQ(TextOfObject(ObjectFor(info->Operator_Convert(), "CFBundleName")), "Tree");
  EXPECT_EQ(TextOfObject(bundle->ObjectForInfoDictionaryKey(Str("CFBundleName"))), "Tree");
  // An unknown key gives a null result, while a Nil key raises.
  EXPECT_EQ(bundle->ObjectForInfoDictionaryKey(Str("NoSuchKey")), nullptr);
  EXPECT_THROW(bundle->ObjectForInfoDictionaryKey(Nil), NilObjectException);

  // The exported constant, the same for every bundle, loaded anew each time.
  Ref<NSString> a = bundle->NSLoadedClasses(), b = NSBundle::MainBundle()->NSLoadedClasses();
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Operator_Convert(), b->Operator_Convert());

  EXPECT_FALSE(NSBundle::AllBundles() == Nil);
  EXPECT_GT(NSBundle::AllBundles()->Count(), 0);
  EXPECT_TRUE(NSBundle::AllFrameworks());
  Ref<NSBundle> byPath = NSBundle::LoadFromPath(dir.string());
  ASSERT_TRUE(byPath);
  EXPECT_EQ(Text(byPath->BundleIdentifier()), "com.quorv.test.tree");
  EXPECT_FALSE(NSBundle::LoadFromPath((TestFolder() / "nowhere.bundle").string()));
}

TEST(NSBundleResources, PathsByNameTypeFolderAndLocalization) {
  fs::path res = TreeBundle() / "Resources";
  Ref<NSBundle> bundle = BundleAt(TreeBundle());
  const Ref<NSString> none = Blank<NSString>();  // a string wrapper around nil: "no folder"
  EXPECT_EQ(Text(bundle->PathForResource(Str("pic"), Str("png"))), (res / "pic.png").string());
  Ref<NSString> missing = bundle->PathForResource(Str("nothing"), Str("png"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Operator_Convert(), nullptr);
  // The third argument names a folder below Resources; x.txt is in "sub" and not in Resources
  // itself.
  EXPECT_EQ(Text(bundle->PathForResource(Str("x"), Str("txt"), Str("sub"))), (res / "sub" / "x.txt").string());
  EXPECT_EQ(Text(bundle->PathForResource(Str("only"), Str("txt"), none, Str("de"))),
            (res / "de.lproj" / "only.txt").string());
  // A localization given by name is not replaced by another one: only.txt exists for "de", so
  // asking for "en" finds nothing.
  EXPECT_EQ(bundle->PathForResource(Str("only"), Str("txt"), none, Str("en"))->Operator_Convert(), nullptr);
  // Nil and a wrapper around nil are different arguments: Nil raises for the type, while the
  // wrapper none is accepted above as the folder.
  EXPECT_THROW(bundle->PathForResource(Str("pic"), Ref<NSString>()), NilObjectException);
  EXPECT_EQ(NSBundle::PathForResource("pic", "png", TreeBundle().string()), (res / "pic.png").string());
  EXPECT_EQ(Text(NSBundle::PathForResource("nothing", "png", TreeBundle().string())), "");

  EXPECT_EQ(Names(bundle->PathsForResources(Str("png"), none)), std::vector<std::string>{"pic.png"});
  EXPECT_EQ(Names(bundle->PathsForResources(Str("txt"), Str("sub"))), std::vector<std::string>{"x.txt"});
  EXPECT_EQ(Names(bundle->PathsForResources(Str("txt"), none, Str("de"))), std::vector<std::string>{"only.txt"});
  EXPECT_EQ(Names(NSBundle::PathsForResourcesInBundle(Str("png"), Str(TreeBundle().c_str()))),
            std::vector<std::string>{"pic.png"});
  EXPECT_THROW(NSBundle::PathsForResourcesInBundle(Str("png"), Nil), NilObjectException);
}

TEST(NSBundleResources, AFolderAroundNilLeavesLaterLookupsWorking) {
  fs::path res = TreeBundle() / "Resources";
  Ref<NSBundle> bundle = BundleAt(TreeBundle());
  // A folder around nil is never sent: Cocoa would raise holding its cache
  // lock, and every later lookup of the process would wait forever.
  Ref<NSArray> unsent;
  EXPECT_NO_THROW(unsent = NSBundle::PathsForResourcesInBundle(Str("png"), Blank<NSString>()));
  EXPECT_TRUE(unsent && unsent->Operator_Convert() == nullptr);  // an array wrapper around nil

  // A lookup stuck on a lock cannot be interrupted, so it runs on a second thread and the promise
  // tells this one when it has finished.
  std::promise<std::pair<std::string, std::string>> answered;
  std::future<std::pair<std::string, std::string>> answer = answered.get_future();
  std::thread lookup([&] {
    // Autorelease pools belong to a thread, so this one needs its own. The results are copied into
    // std::string before the pool ends.
    objc::AutoreleasePool pool;
    std::string path = Text(bundle->PathForResource(Str("pic"), Str("png")));
    std::string text = Text(bundle->LocalizedString(Str("other"), Str("fallback"), Str("Other")));
    answered.set_value({path, text});
  });
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "a resource lookup after the refused folder did not answer within 10 seconds";
    // _Exit does not flush the standard streams, so without this line the failure just recorded
    // could be lost from the output.
    std::fflush(nullptr);
    std::_Exit(1);  // the lookup thread waits forever: end the process
  }
  lookup.join();
  auto [path, text] = answer.get();
  EXPECT_EQ(path, (res / "pic.png").string());
  EXPECT_EQ(text, "From the other table");
}

TEST(NSBundleResources, MissingResourcesInEveryForm) {
  fs::path dir = TreeBundle();
  Ref<NSBundle> bundle = BundleAt(dir);
  const Ref<NSString> none = Blank<NSString>();
  Ref<NSURL> bundleURL = NSURL::CreateWithPath(Str(dir.c_str()), true);
  // String results: a wrapper around nil that reads "".
  struct TextRow {
    const char* form;
    std::function<Ref<NSString>()> lookup;
  };
  // Several rows ask for something that nearly exists: pic.png is in Resources but not in "sub",
  // only.txt is in de.lproj but not in a "sub" below it, and snd is there as a sound and not as an
  // image. A lookup that ignored one of its arguments would find these.
  for (const TextRow& row :
       {TextRow{"name, type", [&] { return bundle->PathForResource(Str("nothing"), Str("png")); }},
        TextRow{"subpath", [&] { return bundle->PathForResource(Str("pic"), Str("png"), Str("sub")); }},
        TextRow{"localization",
                [&] { return bundle->PathForResource(Str("only"), Str("txt"), Str("sub"), Str("de")); }},
        TextRow{"image", [&] { return bundle->PathForImageResource(Str("snd")); }},
        TextRow{"sound", [&] { return bundle->PathForSoundResource(Str("nothing")); }}}) {
    SCOPED_TRACE(row.form);
    Ref<NSString> found = row.lookup();
    // The wrapper must be set before it is used; only the object inside it is nil.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Operator_Convert(), nullptr);
    EXPECT_EQ(Text(found), "");
  }
  // URL results: Nil.
  EXPECT_FALSE(bundle->URLForResource("pic", "png", "sub"));
  EXPECT_FALSE(NSBundle::URLForResource("nothing", "txt", "sub", bundleURL));
  EXPECT_FALSE(bundle->URLForImageResource("nothing"));
  // (GNUstep answers an auxiliary executable's path whether or not it exists.)
  // Lists: nothing in them.
  struct ListRow {
    const char* form;
    std::function<Ref<NSArray>()> lookup;
  };
  // The row for "fr" asks for txt files, of which the tree has two, one in "sub" and one in
  // de.lproj. Neither may appear, since the search does not go into other folders or
  // localizations.
  for (const ListRow& row :
       {ListRow{"paths", [&] { return bundle->PathsForResources(Str("gif"), none); }},
        ListRow{"paths, localization", [&] { return bundle->PathsForResources(Str("txt"), none, Str("fr")); }},
        ListRow{"paths in bundle", [&] { return NSBundle::PathsForResourcesInBundle(Str("gif"), Str(dir.c_str())); }},
        ListRow{"URLs", [&] { return bundle->URLsForResources("gif", ""); }},
        ListRow{"URLs, localization", [&] { return bundle->URLsForResources(Str("gif"), none, Str("de")); }},
        ListRow{"URLs in bundle", [&] { return NSBundle::URLsForResources(Str("gif"), none, bundleURL); }}}) {
    SCOPED_TRACE(row.form);
    Ref<NSArray> found = row.lookup();
    // Finding nothing gives a list with no elements and not Nil, so a caller can count the result
    // without testing it first.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Count(), 0);
  }
}

TEST(NSBundleResources, URLsImagesSoundsAndAuxiliaryExecutables) {
  fs::path dir = TreeBundle();
  fs::path res = dir / "Resources";
  Ref<NSBundle> bundle = BundleAt(dir);
  const Ref<NSString> none = Blank<NSString>();
  EXPECT_EQ(Text(bundle->URLForResource("pic", "png")->Path()), (res / "pic.png").string());
  EXPECT_EQ(Text(bundle->URLForResource("x", "txt", "sub")->Path()), (res / "sub" / "x.txt").string());
  EXPECT_FALSE(bundle->URLForResource("nothing", "png"));
  Ref<NSURL> bundleURL = NSURL::CreateWithPath(Str(dir.c_str()), true);
  EXPECT_EQ(Text(NSBundle::URLForResource("x", "txt", "sub", bundleURL)->Path()), (res / "sub" / "x.txt").string());
  EXPECT_FALSE(NSBundle::URLForResource("x", "txt", "sub", Nil));  // sent as nil, no exception

  EXPECT_EQ(URLNames(bundle->URLsForResources("png", "")), std::vector<std::string>{"pic.png"});
  EXPECT_EQ(URLNames(bundle->URLsForResources(Str("txt"), none, Str("de"))), std::vector<std::string>{"only.txt"});
  EXPECT_EQ(URLNames(NSBundle::URLsForResources(Str("txt"), Str("sub"), bundleURL)), std::vector<std::string>{"x.txt"});
  // The list form raises for a Nil bundle URL, where the single form above answers Nil.
  EXPECT_THROW(NSBundle::URLsForResources(Str("txt"), none, Ref<NSURL>()), NilObjectException);
  // A URL that is no file URL does not raise either; the result is a wrapper around nil.
  Ref<NSArray> web = NSBundle::URLsForResources(Str("txt"), none, New<NSURL>(String("http://h/b")));
  ASSERT_TRUE(web);
  EXPECT_EQ(web->Operator_Convert(), nullptr);

  struct Row {
    const char* name;
    const char* file;  // "" when there is none
  };
  // An image is found by its bare name or with its extension: "pic" and "pic.png" give the same
  // file, and "pic2" is found as a TIFF. "snd" exists, but only as a sound.
  for (const Row& row : {Row{"pic", "pic.png"}, Row{"pic2", "pic2.tiff"}, Row{"pic.png", "pic.png"},
                         Row{"snd", ""}, Row{"nothing", ""}}) {
    SCOPED_TRACE(row.name);
    // An empty file name in the row means that nothing is to be found. Both forms are then
    // compared with "", although one returns a wrapper around nil and the other Nil.
    std::string expected = *row.file ? (res / row.file).string() : "";
    EXPECT_EQ(Text(bundle->PathForImageResource(Str(row.name))), expected);
    Ref<NSURL> url = bundle->URLForImageResource(row.name);
    EXPECT_EQ(url ? Text(url->Path()) : "", expected);
  }
  EXPECT_EQ(Text(bundle->PathForSoundResource(Str("snd"))), (res / "snd.wav").string());
  // pic exists as an image, so the sound lookup has to go by the type of file and not by the name
  // alone.
  EXPECT_EQ(Text(bundle->PathForSoundResource(Str("pic"))), "");

  // Only an executable file that is there; nil, and Nil, otherwise.
  for (const Row& row : {Row{"aux", "aux"}, Row{"linked", "linked"}, Row{"no-tool", ""}, Row{"plain", ""},
                         Row{"folder", ""}}) {
    SCOPED_TRACE(row.name);
    // "linked" must come back under its own name, not as the path of aux that it points to.
    // "plain" and "folder" exist, yet are refused: one has mode 0644, the other is a directory.
    std::string expected = *row.file ? (dir / row.file).string() : "";
    Ref<NSString> path = bundle->PathForAuxiliaryExecutable(Str(row.name));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->Operator_Convert() ? Text(path) : "", expected);
    Ref<NSURL> url = bundle->URLForAuxiliaryExecutable(row.name);
    EXPECT_EQ(url ? Text(url->Path()) : "", expected);
  }
  Ref<NSString> unnamed = bundle->PathForAuxiliaryExecutable(none);  // never sent
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->Operator_Convert(), nullptr);
  // Nil raises here, unlike the wrapper around nil just above, which gives a nil result.
  EXPECT_THROW(bundle->PathForAuxiliaryExecutable(Nil), NilObjectException);
}

TEST(NSBundleLocalizations, ChoiceAndStrings) {
  Ref<NSBundle> bundle = BundleAt(TreeBundle());
  std::vector<std::string> localizations = Texts(bundle->Localizations());
  // Sorted because the order in which the bundle lists its localizations is not part of the check.
  std::sort(localizations.begin(), localizations.end());
  EXPECT_EQ(localizations, (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(Text(bundle->DevelopmentLocalization()), "en");
  fs::path listed = TestFolder() / "Listed.bundle";
  WriteFile(listed / "Resources" / "Info-gnustep.plist", "{ CFBundleDevelopmentRegion = (en); }");
  EXPECT_TRUE(BundleAt(listed)->DevelopmentLocalization() == Nil);  // no string: GNUstep's nil

  struct Row {
    std::vector<const char*> localizations, preferences;
    std::vector<std::string> chosen;
  };
  const std::vector<const char*> iso = {"en", "de"};
  // Letter case and the separator do not matter, and a region falls back to its language: "DE-at",
  // "de-AT" and "de_AT" all choose "de". The first preference with a match of either kind decides,
  // so {"en-GB", "de"} gives "en" although "de" matches exactly, and {"fr", "de_CH", "en"} gives
  // "de". With no preferences the answer is "en".
  for (const Row& row : {Row{iso, {"de"}, {"de"}}, Row{iso, {"DE-at"}, {"de"}}, Row{iso, {"de-AT"}, {"de"}},
                         Row{iso, {"de_AT"}, {"de"}}, Row{iso, {"fr", "de_CH", "en"}, {"de"}},
                         Row{iso, {"fr", "de"}, {"de"}}, Row{iso, {"en-GB", "de"}, {"en"}},
                         Row{iso, {"fr"}, {"en"}},  // no hit: GNUstep's own answer
                         Row{{"English", "German"}, {"German"}, {"German"}}, Row{{}, {}, {}}, Row{iso, {}, {"en"}}}) {
    SCOPED_TRACE(::testing::PrintToString(row.preferences));
    EXPECT_EQ(Texts(NSBundle::PreferredLocalizations(List(row.localizations), List(row.preferences))), row.chosen);
  }
  // Exact tags win over a language of the same family, in preference order.
  EXPECT_EQ(Texts(NSBundle::PreferredLocalizations(List({"pt", "pt_BR"}), List({"pt-BR"}))),
            std::vector<std::string>{"pt_BR"});
  EXPECT_TRUE(NSBundle::PreferredLocalizations(Nil, Nil));  // empty lists are sent
  // The form with one list raises for Nil, while the form with two lists above accepts it for
  // both.
  EXPECT_THROW(NSBundle::PreferredLocalizations(Ref<NSArray>()), NilObjectException);
  // Only the count is checked, because the choice follows the language of whoever runs the tests.
  // The child process below checks the choice itself.
  EXPECT_EQ(NSBundle::PreferredLocalizations(List({"en", "de"}))->Count(), 1);
  EXPECT_EQ(bundle->PreferredLocalizations()->Count(), 1);

  const Ref<NSString> none = Blank<NSString>();
  Ref<NSString> table = Str("Localizable");
  std::string greeting = Text(bundle->LocalizedString(Str("greeting"), Str("fallback"), table));
  // Either text is right, depending on the user's language. The one found is kept for the
  // comparison with the default table at the end.
  EXPECT_TRUE(greeting == "Hello" || greeting == "Hallo") << greeting;
  EXPECT_EQ(Text(bundle->LocalizedString(Str("other"), Str("fallback"), Str("Other"))), "From the other table");
  // The key is in Localizable but not in Other, and the lookup does not move on to another table:
  // the fallback is answered.
  EXPECT_EQ(Text(bundle->LocalizedString(Str("greeting"), Str("fallback"), Str("Other"))), "fallback");
  EXPECT_EQ(Text(bundle->LocalizedString(Str("unknown"), Str("fallback"), table)), "fallback");
  // Without a fallback value, an unknown key is answered with the key itself.
  EXPECT_EQ(Text(bundle->LocalizedString(Str("unknown"), Nil, table)), "unknown");
  EXPECT_EQ(Text(bundle->LocalizedString(Nil, Nil, table)), Text(bundle->LocalizedString(Str(""), Str(""), table)));
  // A key around nil is not replaced: Cocoa gets nil and answers the value.
  EXPECT_EQ(Text(bundle->LocalizedString(none, Str("fallback"), table)), "fallback");
  // A Nil table raises. The wrapper around nil in the next check is accepted and leads to
  // Localizable.
  EXPECT_THROW(bundle->LocalizedString(Str("greeting"), Nil, Nil), NilObjectException);
  EXPECT_EQ(Text(bundle->LocalizedString(Str("greeting"), Nil, none)), greeting);  // the default table
}

// Run only as a child, with LANGUAGE set: the forms that follow the user's
// languages answer the localization the parent expects.
TEST(NSBundleLocalizationsChild, DISABLED_FollowTheUserLanguage) {
  const char* chosen = std::getenv("LUMETRA_EXPECT_LOCALIZATION");
  const char* greeting = std::getenv("LUMETRA_EXPECT_GREETING");
  // Stops a run started by hand without these variables, before the null pointers could be made
  // into strings.
  ASSERT_TRUE(chosen && greeting);
  Ref<NSBundle> bundle = BundleAt(TreeBundle());
  EXPECT_EQ(Texts(bundle->PreferredLocalizations()), std::vector<std::string>{chosen});
  EXPECT_EQ(Texts(NSBundle::PreferredLocalizations(List({"en", "de"}))), std::vector<std::string>{chosen});
  EXPECT_EQ(Text(bundle->LocalizedString(Str("greeting"), Str("fallback"), Str("Localizable"))), greeting);
}

// Starts this same test program once per language, so that each choice is made in a process whose
// environment had the language from the start. The environment of this process is left alone. The
// expected localization and greeting go to the child as variables too.
TEST(NSBundleLocalizations, InstanceAndOneListFormsFollowTheUserLanguage) {
  struct Row {
    const char *language, *chosen, *greeting;
  };
  for (const Row& row : {Row{"de", "de", "Hallo"}, Row{"en", "en", "Hello"}}) {
    SCOPED_TRACE(row.language);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken out so that the locale settings of whoever runs the tests have no part in the child's
    // choice.
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGES"}) env.remove(name);
    env.insert("LANGUAGE", row.language);
    env.insert("LUMETRA_EXPECT_LOCALIZATION", row.chosen);
    env.insert("LUMETRA_EXPECT_GREETING", row.greeting);
    auto child = test_support::RunChild(QCoreApplication::applicationFilePath(),
                                        {"--gtest_filter=NSBundleLocalizationsChild.*",
                                         "--gtest_also_run_disabled_tests"},
                                        env);
    ASSERT_TRUE(child.started);
    if (!child.ended) FAIL() << "the child did not end";
    EXPECT_EQ(child.exit_status, QProcess::NormalExit);
    EXPECT_EQ(child.exit_code, 0) << child.output;
    // An exit code of 0 alone could also come from a filter that matched no test; this line of
    // output proves that the child's test ran.
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  }
}

TEST(NSBundleLoading, PlugInLoadsAndPreflights) {
  Ref<NSBundle> bundle = BundleAt(PlugIn());
  Ref<NSError> earlier = NSError::Create("earlier", 1, Nil);
  // Starts with an error already in place, to show that successful calls leave the caller's
  // variable untouched. The comparison after the load checks that it is still the same object.
  Ref<NSError> error = earlier;
  EXPECT_TRUE(bundle->PreflightAndReturnError(error));
  EXPECT_FALSE(bundle->IsLoaded());  // preflight loads nothing
  Ref<NSArray> architectures = bundle->ExecutableArchitectures();
  // One entry, for the machine the plug-in was built for. Its number is compared on x86-64 and
  // AArch64; elsewhere only the count is checked.
  ASSERT_EQ(architectures->Count(), 1);
#if defined(__x86_64__)
  EXPECT_EQ(LongOf(architectures->Value(0)), 0x01000007);
#elif defined(__aarch64__)
  EXPECT_EQ(LongOf(architectures->Value(0)), 0x0100000C);
#endif
  EXPECT_TRUE(bundle->LoadAndReturnError(error));
  EXPECT_EQ(error.get(), earlier.get());
  EXPECT_TRUE(bundle->IsLoaded());
  EXPECT_NE(bundle->PrincipalClass(), nullptr);
  // Loading a bundle that is already loaded succeeds again.
  EXPECT_TRUE(bundle->Load());
  // Comes after the load, because the class exists in the process only from then on. It leads back
  // to the same bundle object.
  Ref<NSBundle> owner = NSBundle::LoadFromClass("PlugMain");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->Operator_Convert(), bundle->Operator_Convert());
  EXPECT_TRUE(bundle->ExecutablePath() != Nil);
  EXPECT_EQ(Text(bundle->ExecutableURL()->Path()), Text(bundle->ExecutablePath()));
}

// The ELF header of a shared object for another machine than this one.
std::string ForeignObjectHeader(long long* architecture) {
#if defined(__aarch64__)
  // Each branch picks the machine that the tests are not running on, and hands out the
  // architecture number that the bundle is expected to report for it.
  const uint16_t machine = 62;  // x86-64
  *architecture = 0x01000007;
#else
  const uint16_t machine = 183;  // AArch64
  *architecture = 0x0100000C;
#endif
  // 64 bytes are the whole ELF header of a 64-bit object. What is not set below stays zero, so the
  // header announces no segments or sections: the machine can be read from it, but there is
  // nothing to load.
  std::string header(64, '\0');
  // The literal is split because E is a hexadecimal digit: written as one, "\x7fELF" would take
  // the E into the escape.
  header.replace(0, 4, "\x7f" "ELF");
  header[4] = 2;   // 64-bit
  header[5] = 1;   // little-endian
  header[6] = 1;   // version
  header[16] = 3;  // a shared object
  // The machine is a 16-bit field at offset 18 with its low byte first: 183 is 0x00B7 and is
  // stored as B7 00.
  header[18] = static_cast<char>(machine & 0xff);
  header[19] = static_cast<char>(machine >> 8);
  return header;
}

TEST(NSBundleLoading, BundlesThatCannotLoad) {
  long long foreignArchitecture = 0;
  std::string foreign = ForeignObjectHeader(&foreignArchitecture);
  struct Row {
    Ref<NSBundle> bundle;
    int64_t preflight, load;
    long long architecture;  // 0: none
  };
  // Preflight tells the causes apart: plain text gives 3584 and a proper header for another
  // machine 3585, while loading gives 3587 for both. The bundle without an executable gives 4 from
  // both calls. Only the foreign object reports an architecture, since its header can be read
  // although its code cannot run here.
  for (const Row& row : {Row{BundleAt(CodeBundle("Garbage.bundle", "Garbage", "not code at all, just text")), 3584, 3587, 0},
                         Row{BundleAt(CodeBundle("Foreign.bundle", "Foreign", foreign)), 3585, 3587, foreignArchitecture},
                         Row{BundleAt(CodeBundle("NoCode.bundle", nullptr, "")), 4, 4, 0}}) {
    SCOPED_TRACE(row.preflight);
    // All three are proper bundles as far as their folders go, so the failures below come from the
    // executable alone.
    ASSERT_NE(row.bundle->Operator_Convert(), nullptr);
    Ref<NSError> error;
    EXPECT_FALSE(row.bundle->PreflightAndReturnError(error));
    ASSERT_TRUE(error);
    EXPECT_EQ(Text(error->Domain()), "NSCocoaErrorDomain");
    EXPECT_EQ(error->Code(), row.preflight);
    // Cleared so that the check after the load cannot pass on the error that preflight left
    // behind.
    error = Nil;
    EXPECT_FALSE(row.bundle->LoadAndReturnError(error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), row.load);
    // A failed load must not leave the bundle marked as loaded.
    EXPECT_FALSE(row.bundle->IsLoaded());
    Ref<NSArray> architectures = row.bundle->ExecutableArchitectures();
    ASSERT_TRUE(architectures);
    // Without a readable header the result is a wrapper around nil and not a list with no
    // elements.
    if (row.architecture == 0) {
      EXPECT_EQ(architectures->Operator_Convert(), nullptr);
    } else {
      ASSERT_EQ(architectures->Count(), 1);
      EXPECT_EQ(LongOf(architectures->Value(0)), row.architecture);
    }
  }
}

}  // namespace
}  // namespace services_test

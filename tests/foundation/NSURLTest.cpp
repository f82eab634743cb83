// The URL wrapper against real GNUstep URLs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSURL.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FolderItem.h"

namespace services_test {
namespace {

// Checks the NSURL wrapper's parsing, path editing, resolving of references, reference counts and
// conversion to file items against real GNUstep URLs. The same text usually goes through a
// constructor and a static creator, because they differ on refusal: the constructor gives a
// wrapper around nil, the creator gives Nil. ExpectRow holds the expectations shared by both
// routes, including the empty answers of a wrapper around nil. The file tests use the items from
// MakeFiles, so directory, reachability and link answers come from the disk and not from the URL's
// text.
struct TextRow {
  const char* text;
  bool taken;  // Cocoa makes a URL of it
  const char* scheme;
  const char* host;
  const char* path;
  int64_t port;
};

// Both routes of the table test end here. For a refused text the row's own fields are empty, so
// the first checks hold as well, and the lists further down cover the remaining getters.
void ExpectRow(const TextRow& row, const Ref<NSURL>& url) {
  EXPECT_EQ(Text(url->Scheme()), row.scheme);
  EXPECT_EQ(Text(url->Host()), row.host);
  EXPECT_EQ(Text(url->Path()), row.path);
  EXPECT_EQ(url->Port(), row.port);
  EXPECT_EQ(Text(String(*url)), row.taken ? row.text : "");
  EXPECT_EQ(Text(url->absoluteString()), row.taken ? row.text : "");
  EXPECT_EQ(url->absoluteURL() == Nil, !row.taken);
  if (row.taken) return;
  // A wrapper around nil: every text reads "", every URL result is Nil.
  for (const String& text : {url->User(), url->Password(), url->Query(), url->Fragment(), url->ParameterString(),
                             url->ResourceSpecifier(), url->LastPathComponent(), url->PathExtension(),
                             url->RelativePath(), url->RelativeString()}) {
    EXPECT_EQ(Text(text), "");
  }
  for (const Ref<NSURL>& result : {url->BaseURL(), url->FilePathURL(), url->FileReferenceURL(),
                                   url->ResolveSymlinks(), url->StandardizedURL(), url->StandardizedPathURL(),
                                   url->DeleteExtension(), url->DeleteLastComponent(), url->AppendComponent("x"),
                                   url->AppendComponent("x", true), url->AppendExtension("x")}) {
    EXPECT_FALSE(result);
  }
}

TEST(NSURLText, TableThroughConstructorAndCreateWithString) {
  // The scheme is not required: word is taken and becomes the path. A raw space gets a text
  // refused, while the escape %20 is taken and decoded in the path only. The empty text is taken
  // too, so empty getters do not prove a refusal; the native object does. A port that is not given
  // reads 0.
  const std::vector<TextRow> rows = {
      {"http://u:pw@h:8080/p;a=b?q=1#frag", true, "http", "h", "/p", 8080},
      {"http://h/", true, "http", "h", "/", 0},
      {"word", true, "", "", "word", 0},
      {"a b", false, "", "", "", 0},
      {"", true, "", "", "", 0},
      {"file:///a%20b/%C3%A9.txt", true, "file", "", "/a b/\xC3\xA9.txt", 0},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.text);
    Ref<NSURL> made = New<NSURL>(String(row.text));
    ASSERT_TRUE(made);  // never Nil, also around nil
    EXPECT_EQ(made->Operator_Convert() == nullptr, !row.taken);
    ExpectRow(row, made);
    // The creator takes the plain C string and reports a refusal as Nil, so its result must be
    // tested before use.
    Ref<NSURL> created = NSURL::CreateWithString(row.text);
    EXPECT_EQ(static_cast<bool>(created), row.taken);
    if (created) ExpectRow(row, created);
  }
}

TEST(NSURLText, ComponentsOfAFullURL) {
  Ref<NSURL> url = New<NSURL>(String("http://u:pw@h:8080/p;a=b?q=1#frag"));
  EXPECT_EQ(Text(url->User()), "u");
  EXPECT_EQ(Text(url->Password()), "pw");
  EXPECT_EQ(Text(url->Query()), "q=1");
  EXPECT_EQ(Text(url->Fragment()), "frag");
  EXPECT_EQ(Text(url->ParameterString()), "a=b");
  // All that follows the scheme and its colon, with user, password and fragment still in it.
  EXPECT_EQ(Text(url->ResourceSpecifier()), "//u:pw@h:8080/p;a=b?q=1#frag");
  EXPECT_FALSE(url->IsFile());
}

TEST(NSURLText, ConversionsBothWays) {
  Ref<NSURL> url = Convert<NSURL>(String("https://example.invalid/mac/appcast.xml"));
  ASSERT_NE(url->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(String(*url)), "https://example.invalid/mac/appcast.xml");
  // A conversion behaves like the constructor: refused text gives a live wrapper with nil inside,
  // which reads as empty text.
  Ref<NSURL> refused = Convert<NSURL>(String("a b"));
  EXPECT_TRUE(refused);
  EXPECT_EQ(refused->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(String(*refused)), "");

  // A Nil reference is not the same as a wrapper around nil: the wrapper answers with empty
  // values, while using the reference throws.
  Ref<NSURL> none;
  EXPECT_THROW(static_cast<void>(String(*none)), NilObjectException);
  EXPECT_THROW(none->AppendComponent("x"), NilObjectException);
}

TEST(NSURLPaths, AppendComponentLeavesTheReceiver) {
  Ref<NSURL> folder = NSURL::CreateWithPath(Str("/opt/app/PrivateFrameworks"), true);
  ASSERT_TRUE(folder);
  Ref<NSURL> framework = folder->AppendComponent("Sparkle.framework");
  ASSERT_TRUE(framework);
  // Different native objects, so the append made a new URL; the folder's path is read again below
  // to show that it kept its value.
  EXPECT_NE(framework->Operator_Convert(), folder->Operator_Convert());
  EXPECT_EQ(Text(framework->LastPathComponent()), "Sparkle.framework");
  EXPECT_EQ(Text(framework->Path()), "/opt/app/PrivateFrameworks/Sparkle.framework");
  EXPECT_EQ(Text(folder->Path()), "/opt/app/PrivateFrameworks");
  EXPECT_EQ(Text(folder->LastPathComponent()), "PrivateFrameworks");

  // The flag decides the trailing slash: Sub/ for a folder, Sub for a file. The slash matters
  // later, because a reference resolved against a URL replaces everything after the last slash.
  Ref<NSURL> asFolder = folder->AppendComponent("Sub", true);
  EXPECT_EQ(Text(asFolder->absoluteString()), "file:///opt/app/PrivateFrameworks/Sub/");
  Ref<NSURL> asFile = folder->AppendComponent("Sub", false);
  EXPECT_EQ(Text(asFile->absoluteString()), "file:///opt/app/PrivateFrameworks/Sub");
}

TEST(NSURLPaths, ExtensionsComponentsAndSymlinks) {
  const Files& f = MakeFiles();
  Ref<NSURL> file = NSURL::CreateWithPath(Str(f.file.c_str()), false);
  EXPECT_EQ(Text(file->PathExtension()), "txt");
  // Two getters differ only in the case of the first letter: PathExtension gives a String,
  // pathExtension a wrapped NSString.
  Ref<NSString> extension = file->pathExtension();
  EXPECT_EQ(Text(extension), "txt");
  EXPECT_NE(extension->Operator_Convert(), nullptr);

  Ref<NSURL> plain = file->DeleteExtension();
  EXPECT_EQ(Text(plain->Path()), (f.dir / "five").string());
  Ref<NSString> none = plain->pathExtension();
  ASSERT_TRUE(none);  // a string wrapper of "", never refused
  EXPECT_NE(none->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(none), "");
  // The dot is added by the call, so the extension is passed without one: five and md give
  // five.md.
  EXPECT_EQ(Text(plain->AppendExtension("md")->LastPathComponent()), "five.md");
  EXPECT_EQ(Text(file->DeleteLastComponent()->Path()), f.dir.string());

  Ref<NSURL> link = NSURL::CreateWithPath(Str(f.folderLink.c_str()), true);
  EXPECT_EQ(Text(link->ResolveSymlinks()->Path()), f.folder.string());
  // Built from text so that the .. stays in the URL; both standardizing calls then turn
  // folder/../five.txt into five.txt.
  Ref<NSURL> dotted = New<NSURL>(String("file://" + f.dir.string() + "/folder/../five.txt"));
  EXPECT_EQ(Text(dotted->StandardizedURL()->Path()), f.file.string());
  EXPECT_EQ(Text(dotted->StandardizedPathURL()->Path()), f.file.string());

  Ref<NSArray> parts = file->PathComponents();
  // Both sides count the root slash as a component of its own: /tmp/a/five.txt would give 4.
  EXPECT_EQ(parts->Count(), static_cast<int64_t>(std::distance(f.file.begin(), f.file.end())));
  EXPECT_EQ(TextOfObject(parts->LastValue()), "five.txt");
  Ref<NSArray> mail = New<NSURL>(String("mailto:x@y"))->PathComponents();
  ASSERT_TRUE(mail);  // Cocoa answers nil: an array wrapper around nil
  EXPECT_EQ(mail->Operator_Convert(), nullptr);
}

TEST(NSURLPaths, RelativeAndPartsConstructors) {
  Ref<NSURL> base = New<NSURL>(String("http://h/dir/index.html"));
  // The reference replaces what follows the last slash of the base, so index.html goes and dir
  // stays. RelativeString keeps the reference with its query, RelativePath only its path.
  Ref<NSURL> relative = New<NSURL>(String("sub/page?x=1"), base);
  EXPECT_EQ(Text(relative->RelativeString()), "sub/page?x=1");
  EXPECT_EQ(Text(relative->absoluteString()), "http://h/dir/sub/page?x=1");
  EXPECT_EQ(Text(relative->RelativePath()), "sub/page");
  ASSERT_TRUE(relative->BaseURL());
  EXPECT_EQ(Text(relative->BaseURL()->absoluteString()), "http://h/dir/index.html");
  EXPECT_EQ(Text(relative->absoluteURL()->absoluteString()), "http://h/dir/sub/page?x=1");

  // A Nil base is accepted and the text then stands alone, so there is no base to read back.
  Ref<NSURL> unbased = New<NSURL>(String("http://h/x"), Ref<NSURL>());
  EXPECT_EQ(Text(unbased->absoluteString()), "http://h/x");
  EXPECT_FALSE(unbased->BaseURL());

  Ref<NSURL> created = NSURL::Create("sub/page", base);
  ASSERT_TRUE(created);
  EXPECT_EQ(Text(created->absoluteString()), "http://h/dir/sub/page");
  EXPECT_FALSE(NSURL::Create("a b", Nil));

  // The parts are scheme, host and path, in that order. The result equals the URL parsed from the
  // joined text, although the two are different objects.
  Ref<NSURL> parts = New<NSURL>(String("https"), String("example.invalid"), String("/a/b"));
  EXPECT_EQ(Text(parts->absoluteString()), "https://example.invalid/a/b");
  EXPECT_TRUE(parts->IsEqual(New<NSURL>(String("https://example.invalid/a/b"))->Operator_Convert()));
  EXPECT_FALSE(parts->IsEqual(base->Operator_Convert()));
}

// A reference resolves against its base with the dot segments removed.
TEST(NSURLPaths, ReferencesResolveAgainstTheBase) {
  const Ref<NSURL> base = New<NSURL>(String("https://example.com/dir/index.html?b=1#top"));
  struct Row {
    const char* reference;
    const char* absolute;
  };
  // For ../mac/appcast.xml the last segment of the base goes first, leaving /dir/, then .. removes
  // dir, which gives /mac/appcast.xml. A reference that is only a query keeps the path, one that
  // is only a fragment keeps the query as well, and the empty one drops just the base's fragment.
  // Dots inside a query, as in y=.., are no path segments and stay.
  for (const Row& row : {
           Row{"../mac/appcast.xml", "https://example.com/mac/appcast.xml"},
           Row{"./appcast.xml", "https://example.com/dir/appcast.xml"},
           Row{"a/./b/../c", "https://example.com/dir/a/c"},
           Row{".", "https://example.com/dir/"},
           Row{"..", "https://example.com/"},
           Row{"../../../../x", "https://example.com/x"},  // more ".." than folders
           Row{"/abs/./p/../q", "https://example.com/abs/q"},
           Row{"../feed.xml?x=1&y=..#part", "https://example.com/feed.xml?x=1&y=..#part"},
           Row{"?q=2", "https://example.com/dir/index.html?q=2"},
           Row{"#frag", "https://example.com/dir/index.html?b=1#frag"},
           Row{"", "https://example.com/dir/index.html?b=1"},
           Row{"//cdn.example.net/a/../feed.xml", "https://cdn.example.net/feed.xml"},  // scheme-relative
           Row{"https://other.example.org/a/feed.xml", "https://other.example.org/a/feed.xml"},
       }) {
    SCOPED_TRACE(row.reference);
    for (const Ref<NSURL>& url : {New<NSURL>(String(row.reference), base), NSURL::Create(row.reference, base)}) {
      ASSERT_TRUE(url);
      EXPECT_EQ(Text(url->absoluteString()), row.absolute);
      EXPECT_EQ(Text(String(*url)), row.absolute);
      ASSERT_TRUE(url->absoluteURL());
      EXPECT_EQ(Text(url->absoluteURL()->absoluteString()), row.absolute);
      EXPECT_EQ(Text(url->RelativeString()), row.reference);  // the reference itself is kept
    }
  }
  // A base that is itself relative is resolved first.
  const Ref<NSURL> folder = New<NSURL>(String("../other/"), base);
  EXPECT_EQ(Text(New<NSURL>(String("../x/./y"), folder)->absoluteString()), "https://example.com/x/y");
}

TEST(NSURLPaths, EachResultIsANewWrapperWithItsOwnReference) {
  // Getters whose answer Cocoa keeps (the receiver itself or its base): each
  // live result holds one more reference, dropped with its wrapper.
  Ref<NSURL> base = New<NSURL>(String("http://h/a/"));
  Ref<NSURL> relative = New<NSURL>(String("b/c"), base);
  Ref<NSURL> file = NSURL::CreateWithPath(Str(MakeFiles().file.c_str()), false);
  struct Row {
    const char* name;
    std::function<Ref<NSURL>()> get;
  };
  // The calls are stored as functions because each row has to make the same call twice and compare
  // the two results.
  for (const Row& row : {Row{"BaseURL", [&] { return relative->BaseURL(); }},
                         Row{"absoluteURL", [&] { return base->absoluteURL(); }},
                         Row{"FilePathURL", [&] { return file->FilePathURL(); }},
                         Row{"FileReferenceURL", [&] { return file->FileReferenceURL(); }}}) {
    SCOPED_TRACE(row.name);
    Ref<NSURL> first = row.get();
    ASSERT_TRUE(first);
    // Read while the first wrapper is alive, so only the difference counts and not the number
    // itself. If the second wrapper took no reference of its own, dropping it would release one
    // that belongs to someone else.
    const auto count = RetainCount(first->Operator_Convert());
    Ref<NSURL> second = row.get();
    EXPECT_NE(first.get(), second.get());
    ASSERT_EQ(first->Operator_Convert(), second->Operator_Convert());
    EXPECT_EQ(RetainCount(second->Operator_Convert()), count + 1);
    second.reset();
    EXPECT_EQ(RetainCount(first->Operator_Convert()), count);
  }
}

TEST(NSURLPaths, CreateWithPath) {
  EXPECT_FALSE(NSURL::CreateWithPath(Nil, false));
  EXPECT_FALSE(NSURL::CreateWithPath(Blank<NSString>(), false));  // equals Nil: nothing sent
  Ref<NSURL> folder = NSURL::CreateWithPath(Str("/tmp/x"), true);
  EXPECT_TRUE(folder->IsFile());
  EXPECT_EQ(Text(folder->absoluteString()), "file:///tmp/x/");
  EXPECT_EQ(Text(NSURL::CreateWithPath(Str("/tmp/x"), false)->absoluteString()), "file:///tmp/x");
}

TEST(NSURLFiles, IsDirectoryIsReachableAndFileReferences) {
  const Files& f = MakeFiles();
  struct Row {
    fs::path path;
    bool directory, reachable;
  };
  // The link to a folder is reachable but no directory, as the link itself is judged. The missing
  // path is the only one that is not reachable.
  for (const Row& row : {Row{f.folder, true, true}, Row{f.file, false, true}, Row{f.folderLink, false, true},
                         Row{f.fifo, false, true}, Row{f.missing, false, false}}) {
    SCOPED_TRACE(row.path.string());
    Ref<NSURL> url = NSURL::CreateWithPath(Str(row.path.c_str()), false);
    EXPECT_EQ(url->IsDirectory(), row.directory);
    EXPECT_EQ(url->IsReachable(), row.reachable);
    EXPECT_FALSE(url->IsFileReference());
    Ref<NSURL> reference = url->FileReferenceURL();
    // A file reference can only be made for an item that exists, whereas the path URL checked
    // below is there for the missing item too.
    EXPECT_EQ(static_cast<bool>(reference), row.reachable);
    if (reference) {
      EXPECT_EQ(Text(reference->Path()), row.path.string());
    }
    ASSERT_TRUE(url->FilePathURL());
    EXPECT_EQ(Text(url->FilePathURL()->Path()), row.path.string());
  }
  Ref<NSURL> web = New<NSURL>(String("http://h/"));
  EXPECT_FALSE(web->IsDirectory());
  EXPECT_FALSE(web->FileReferenceURL());
  EXPECT_FALSE(New<NSURL>(String("a b"))->IsDirectory());
}

TEST(NSURLFiles, ItemOfFileURLsOnly) {
  // Nil in gives null out, without the exception that unsuitable URLs raise below.
  EXPECT_EQ(NSURL::Item(Nil), nullptr);
  const Files& f = MakeFiles();
  auto item = NSURL::Item(NSURL::CreateWithPath(Str(f.file.c_str()), false));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->NativePath(), f.file.string());
  EXPECT_TRUE(item->Exists());
  // The path is decoded before it becomes a native path. In the next line localhost counts as this
  // machine, and the trailing slash is dropped.
  EXPECT_EQ(NSURL::Item(New<NSURL>(String("file:///a%20b/%C3%A9.txt")))->NativePath(), "/a b/\xC3\xA9.txt");
  EXPECT_EQ(NSURL::Item(New<NSURL>(String("file://localhost/tmp/x/")))->NativePath(), "/tmp/x");

  // Refused for different reasons: another scheme, no URL at all, a foreign host, a path without a
  // leading slash, a zero byte in the path, and a mail address. A zero byte would end a C path
  // early, so /a would be used instead.
  for (const char* text : {"http://user:secret@h/x", "a b", "file://elsewhere/tmp/x", "file:relative/x",
                           "file:///a%00b", "mailto:x@y"}) {
    SCOPED_TRACE(text);
    // Caught by hand because the message is checked as well: it may end up in logs, so it must
    // repeat neither the password nor the host from the URL. An exception of another type is not
    // caught here and fails the test.
    try {
      NSURL::Item(New<NSURL>(String(text)));
      FAIL() << "made a file item";
    } catch (const UnsupportedFormatException& e) {
      EXPECT_EQ(e.Message().find("secret"), std::string::npos);
      EXPECT_EQ(e.Message().find("elsewhere"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace services_test

// The URL wrapper against real GNUstep URLs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSURL.h"
#include "platform/core/Exceptions.h"

namespace services_test {
namespace {

struct TextRow {
  const char* text;
  bool taken;  // Cocoa makes a URL of it
  const char* scheme;
  const char* host;
  const char* path;
  int64_t port;
};

void ExpectRow(const TextRow& row, const Ref<NSURL>& url) {
  EXPECT_EQ(Text(url->Scheme()), row.scheme);
  EXPECT_EQ(Text(url->Host()), row.host);
  EXPECT_EQ(Text(url->Path()), row.path);
  EXPECT_EQ(url->Port(), row.port);
  EXPECT_EQ(Text(String(*url)), row.taken ? row.text : "");
  EXPECT_EQ(Text(url->absoluteString()), row.taken ? row.text : "");
  EXPECT_EQ(url->absoluteURL() == Nil, !row.taken);
}

TEST(NSURLText, TableThroughConstructorAndCreateWithString) {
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
  EXPECT_EQ(Text(url->ResourceSpecifier()), "//u:pw@h:8080/p;a=b?q=1#frag");
  EXPECT_FALSE(url->IsFile());
}

TEST(NSURLText, ConversionsBothWays) {
  Ref<NSURL> url = Convert<NSURL>(String("https://example.invalid/mac/appcast.xml"));
  ASSERT_NE(url->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(String(*url)), "https://example.invalid/mac/appcast.xml");
  Ref<NSURL> refused = Convert<NSURL>(String("a b"));
  EXPECT_TRUE(refused);
  EXPECT_EQ(refused->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(String(*refused)), "");

  Ref<NSURL> none;
  EXPECT_THROW(static_cast<void>(String(*none)), NilObjectException);
  EXPECT_THROW(none->AppendComponent("x"), NilObjectException);
}

TEST(NSURLPaths, AppendComponentLeavesTheReceiver) {
  Ref<NSURL> folder = NSURL::CreateWithPath(Str("/opt/app/PrivateFrameworks"), true);
  ASSERT_TRUE(folder);
  Ref<NSURL> framework = folder->AppendComponent("Sparkle.framework");
  ASSERT_TRUE(framework);
  EXPECT_NE(framework->Operator_Convert(), folder->Operator_Convert());
  EXPECT_EQ(Text(framework->LastPathComponent()), "Sparkle.framework");
  EXPECT_EQ(Text(framework->Path()), "/opt/app/PrivateFrameworks/Sparkle.framework");
  EXPECT_EQ(Text(folder->Path()), "/opt/app/PrivateFrameworks");
  EXPECT_EQ(Text(folder->LastPathComponent()), "PrivateFrameworks");

  Ref<NSURL> asFolder = folder->AppendComponent("Sub", true);
  EXPECT_EQ(Text(asFolder->absoluteString()), "file:///opt/app/PrivateFrameworks/Sub/");
  Ref<NSURL> asFile = folder->AppendComponent("Sub", false);
  EXPECT_EQ(Text(asFile->absoluteString()), "file:///opt/app/PrivateFrameworks/Sub");
}

}  // namespace
}  // namespace services_test

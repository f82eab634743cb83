// The update framework's feed reader (SUAppcast, as the client loads it) on
// the worst feeds of at most 1 MiB we can build: each read five times, the
// best time kept. The feed is read on the event loop, so this is how long
// the window can stand still.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/objc/Loader.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/Runtime.h"

extern "C" Class objc_lookUpClass(const char* name);

namespace {

using objc::Send;

constexpr size_t kLimit = 1 << 20;  // the most the host takes

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string kRoot =
    "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>";
const std::string kTail = "</channel></rss>";

// Repeats unit inside the channel as often as fits in the limit.
std::string Filled(const std::string& before, const std::string& unit, const std::string& after,
                   const std::string& prolog = "") {
  std::string feed = kDeclaration + prolog + kRoot + before;
  size_t fixed = feed.size() + after.size() + kTail.size();
  size_t room = fixed < kLimit ? kLimit - fixed : 0;
  feed.reserve(kLimit);
  for (size_t i = 0; i + unit.size() <= room; i += unit.size()) feed += unit;
  return feed + after + kTail;
}

std::string Attributes(int count) {
  std::string attributes;
  for (int i = 0; i < count; ++i) attributes += " a" + std::to_string(i) + "=''";
  return attributes;
}

// Many parts, so that comparing two takes long.
std::string LongVersion(int seed) {
  std::string version = std::to_string(seed % 10);
  while (version.size() < 52) version += ".1";
  return version;
}

struct Feed {
  const char* name;
  std::string xml;
};

std::vector<Feed> Feeds() {
  std::vector<Feed> feeds;
  // At the bounds the reader keeps: as many attributes per element, items
  // and collected text as it takes.
  feeds.push_back({"256 attributes per element", Filled("<item>", "<enclosure" + Attributes(256) + "/>", "</item>")});
  std::string namespaces;
  for (int i = 0; i < 256; ++i) namespaces += " xmlns:n" + std::to_string(i) + "='u" + std::to_string(i) + "'";
  feeds.push_back({"256 namespaces per element", Filled("<item>", "<enclosure" + namespaces + "/>", "</item>")});
  feeds.push_back({"one attribute per element", Filled("<item>", "<x a=''/>", "</item>")});
  std::string items;
  for (int i = 0; i < 10000; ++i)
    items += "<item><enclosure sparkle:version=\"" + LongVersion(i) + "\"/></item>";
  feeds.push_back({"10,000 items with 53-character versions", Filled(items, " ", "")});
  feeds.push_back({"one link of character references", Filled("<item><link>", "&amp;", "</link></item>")});
  feeds.push_back({"one version of CDATA sections",
                   Filled("<item><sparkle:version>", "<![CDATA[1]]>", "</sparkle:version></item>")});
  feeds.push_back({"empty elements in an item", Filled("<item>", "<x/>", "</item>")});
  std::string open, close;
  for (int i = 0; i < 250; ++i) open += "<a>", close += "</a>";  // the parser stops at 256
  feeds.push_back({"elements 250 deep", Filled("<item>", open + close, "</item>")});
  feeds.push_back({"one comment", Filled("<!--", "-x", "-->")});
  // Refused before they are parsed.
  std::string entity = "<!DOCTYPE rss [<!ENTITY a \"" + std::string(10000, 'x') + "\">]>";
  feeds.push_back({"internal entities (refused)", Filled("<item><link>", "&a;", "</link></item>", entity)});
  feeds.push_back({"60,000 attributes on one element (refused)",
                   Filled("<item><enclosure" + Attributes(60000), " ", "/></item>")});
  return feeds;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
  objc::LoadFoundation();
  objc::AutoreleasePool outer;
  id path = Send<id>(objc_lookUpClass("NSString"), "stringWithUTF8String:", LUMETRA_FEED_FRAMEWORK);
  id bundle = Send<id>(objc_lookUpClass("NSBundle"), "bundleWithPath:", path);
  Class appcast_class = Send<Class>(bundle, "classNamed:", Send<id>(objc_lookUpClass("NSString"),
                                                                    "stringWithUTF8String:", "SUAppcast"));
  if (appcast_class == nullptr) {
    std::fprintf(stderr, "no SUAppcast in %s\n", LUMETRA_FEED_FRAMEWORK);
    return 1;
  }
  double worst = 0;
  std::string worst_name;
  for (const Feed& feed : Feeds()) {
    if (feed.xml.size() > kLimit) {
      std::fprintf(stderr, "%s: %zu bytes, past the limit\n", feed.name, feed.xml.size());
      return 1;
    }
    double best = 1e12;
    bool read = false;
    size_t items = 0;
    for (int round = 0; round < 5; ++round) {
      objc::AutoreleasePool pool;
      id data = Send<id>(objc_lookUpClass("NSData"), "dataWithBytes:length:",
                         static_cast<const void*>(feed.xml.data()), objc::NSUInteger{feed.xml.size()});
      id appcast = Send<id>(Send<id>(Send<id>(appcast_class, "alloc"), "init"), "autorelease");
      auto start = std::chrono::steady_clock::now();
      read = Send<objc::BOOL>(appcast, "readData:", data) != objc::NO;
      Send<id>(appcast, "newestItem");
      best = std::min(best, Milliseconds(std::chrono::steady_clock::now() - start));
      items = Send<objc::NSUInteger>(Send<id>(appcast, "items"), "count");
    }
    std::printf("%-45s %8zu bytes  %-7s %5zu items  %8.1fms\n", feed.name, feed.xml.size(),
                read ? "read" : "refused", items, best);
    if (best > worst) {
      worst = best;
      worst_name = feed.name;
    }
  }
  std::printf("feed worst=%.1fms name=%s\n", worst, worst_name.c_str());
  return 0;
}

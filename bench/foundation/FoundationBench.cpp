// A wrapper message and a wrapper's life against the same work done raw at
// the runtime's limit: selectors registered once, outside the loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "foundation/NSString.h"
#include "foundation/core/NSObject.h"
#include "platform/objc/Runtime.h"

extern "C" {
SEL sel_registerName(const char* name);
// Returns the function that implements the message without calling it; the caller then makes the
// call itself.
objc::IMP objc_msg_lookup(id receiver, SEL selector);
Class objc_getClass(const char* name);
SEL NSSelectorFromString(id name);
}

namespace {

using namespace Foundation;

// Sends alloc and init by hand. Each looked-up function is cast to its real signature before the
// call, since calling it through another type is undefined. The object comes back with one retain
// that belongs to the caller.
id NewObject() {
  Class cls = objc_getClass("NSObject");
  SEL alloc = sel_registerName("alloc");
  id blank = reinterpret_cast<id (*)(id, SEL)>(objc_msg_lookup(reinterpret_cast<id>(cls), alloc))(
      reinterpret_cast<id>(cls), alloc);
  SEL init = sel_registerName("init");
  return reinterpret_cast<id (*)(id, SEL)>(objc_msg_lookup(blank, init))(blank, init);
}

void WrapperSend(benchmark::State& state) {
  // The wrapper and the name are made before the loop, so only the message is timed.
  auto object = New<NSObject>(NewObject(), true);
  auto name = Convert<NSString>(String("description"));
  for (auto _ : state) benchmark::DoNotOptimize(object->RespondsToSelector(name));
}

void RawSend(benchmark::State& state) {
  id object = NewObject();
  auto name = Convert<NSString>(String("description"));
  id raw_name = name->Operator_Convert();
  SEL sel = sel_registerName("respondsToSelector:");  // the runtime's limit: registered once
  for (auto _ : state) {
    // The name becomes a selector again in each pass, because the wrapper is also given a name
    // rather than a selector.
    SEL asked = ::NSSelectorFromString(raw_name);
    auto fn = reinterpret_cast<unsigned char (*)(id, SEL, SEL)>(objc_msg_lookup(object, sel));
    benchmark::DoNotOptimize(fn(object, sel, asked));
  }
}

void WrapperLife(benchmark::State& state) {
  id object = NewObject();
  for (auto _ : state) {
    // The wrapper dies at the end of each pass, so its making and its destruction are both timed,
    // while the object itself is created once outside.
    auto w = New<NSObject>(object, false);
    benchmark::DoNotOptimize(w.get());
  }
}

void RawRetainRelease(benchmark::State& state) {
  id object = NewObject();
  SEL retain = sel_registerName("retain");  // the runtime's limit: registered once
  SEL release = sel_registerName("release");
  for (auto _ : state) {
    id held = reinterpret_cast<id (*)(id, SEL)>(objc_msg_lookup(object, retain))(object, retain);
    benchmark::DoNotOptimize(held);
    // Balances the retain above, leaving the object's count the same after each pass however many
    // the library chooses to run.
    reinterpret_cast<void (*)(id, SEL)>(objc_msg_lookup(held, release))(held, release);
  }
}

// Keeps each run's time per iteration by benchmark name.
class Recorder : public benchmark::ConsoleReporter {
 public:
  Recorder() : ConsoleReporter(OO_None) {}  // plain text: the last line is read by scripts
  void ReportRuns(const std::vector<Run>& runs) override {
    // A name reported again overwrites its earlier time. The base class still prints the usual
    // table.
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // Set up before any message is sent and kept until main returns, so autoreleased objects have a
  // pool throughout.
  objc::AutoreleasePool pool;
  benchmark::RegisterBenchmark("WrapperSend", WrapperSend);
  benchmark::RegisterBenchmark("RawSend", RawSend);
  benchmark::RegisterBenchmark("WrapperLife", WrapperLife);
  benchmark::RegisterBenchmark("RawRetainRelease", RawRetainRelease);
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  auto ratio = [&](const char* a, const char* b) {
    // A benchmark left out by a command-line filter has no entry; the index then inserts 0, and
    // the ratio is given as 0 instead of dividing by it. Times of 30 and 20 give 1.50. The names
    // must match those registered above.
    double t = recorder.times[b];
    return t > 0 ? recorder.times[a] / t : 0.0;
  };
  std::printf("ratio send=%.2f wrap=%.2f\n", ratio("WrapperSend", "RawSend"),
              ratio("WrapperLife", "RawRetainRelease"));
  return 0;
}

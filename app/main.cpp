// The client's entry: the start-up steps, then the event loop.
#include "app/App.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"

int main(int argc, char** argv) {
  Framework::Initialise(argc, argv);
  // Every window carries the brand mark (the picture qlxbug).
  Framework::SetApplicationIcon("qlxbug");
  // A start-up step that raises gets the unhandled-exception handling, and
  // the run then ends before its loop.
  Dispatch(EarlyStartup);
  return Framework::Run();
}

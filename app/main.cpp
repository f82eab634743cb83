// The client's entry: the start-up steps, then the event loop.
#include "app/App.h"
#include "platform/framework/Application.h"

int main(int argc, char** argv) {
  Framework::Initialise(argc, argv);
  EarlyStartup();
  return Framework::Run();
}

// The folder the test main makes for one run of a test program, in the
// temporary folder: the data home it starts with, and a place for what the
// web engine may still write once a test has ended. It is removed after the
// application, and with it the engine, is gone.
#pragma once

#include <filesystem>

namespace test_support {

std::filesystem::path PrivateFolder();

}  // namespace test_support

// A loopback port where a connection is refused.
#pragma once

#include <cstdint>

namespace test_support {

// The port stays bound without listening for the life of the test program:
// a connection to it is refused, and no other program (another test running
// alongside) can take it in the meantime, as it could a port merely closed.
uint16_t RefusedPort();

}  // namespace test_support

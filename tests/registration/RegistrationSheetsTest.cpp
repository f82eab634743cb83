// The registering sheet and the two error sheets on their own.
#include <gtest/gtest.h>

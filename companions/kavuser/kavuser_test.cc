#include "companions/kavuser/kavuser.h"

#include <gtest/gtest.h>

#ifndef KAVUSER_BINARY
#error "KAVUSER_BINARY names the built program"
#endif

// What the WinInet platform does beyond the contract (platform_contract_test.cpp).

#include "web/wininet/wininet_platform.hpp"

#include <gtest/gtest.h>

namespace kovarra::web {
namespace {

TEST(WinInetPlatform, IsTheSystemPlatform) {
  auto platform = MakeSystemHttpPlatform(HttpOptions{});
  EXPECT_NE(dynamic_cast<WinInetPlatform*>(platform.get()), nullptr);
}

}  // namespace
}  // namespace kovarra::web

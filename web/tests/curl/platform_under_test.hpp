#pragma once

// The libcurl platform under the contract suite.

#include <gtest/gtest.h>

#include "tests/support/peer.hpp"
#include "web/curl/curl_platform.hpp"
#include "web/tests/platform_traits.hpp"

namespace kovarra::web {

template <>
struct PlatformTraits<CurlPlatform> {
  // The test CA beside the system's trust, as the program's build constant adds one.
  static HttpOptions Trusting(HttpOptions options) {
    options.extraCaFile = testing::peer::Read().ca;
    return options;
  }
  static constexpr bool kHasTotalBound = true;
  // libcurl's low-speed rule: under a byte a second over the stall time, in whole seconds.
  static constexpr bool kStallCountsFromLastByte = false;
  static constexpr bool kBoundsTheHandshake = true;
  static constexpr bool kTrustsCertificateForIpAddress = true;
  static constexpr bool kFollowsHttpsToHttp = false;  // as WinInet documents
  static constexpr bool kProxyServesHttpOnly = true;
  static constexpr bool kBlankHeadersAfterFailedSend = true;
  static constexpr bool kResetKeepsEveryByte = true;
  static constexpr bool kCookieStorePerObject = true;
};

using PlatformsUnderTest = ::testing::Types<CurlPlatform>;

}  // namespace kovarra::web

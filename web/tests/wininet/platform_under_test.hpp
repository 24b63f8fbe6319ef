#pragma once

// The WinInet platform under the contract suite, under wine: where wine's WinInet differs from
// WinInet's documentation, the traits give wine's behaviour, which the tests check, and say so.

#include <gtest/gtest.h>

#include "tests/support/peer.hpp"
#include "web/tests/platform_traits.hpp"
#include "web/wininet/wininet_platform.hpp"

namespace kovarra::web {

template <>
struct PlatformTraits<WinInetPlatform> {
  // The test run put the peer's CA into the prefix's root store (trust_test_ca).
  static HttpOptions Trusting(HttpOptions options) { return options; }
  // WinInet bounds the connection and each wait for a byte, never a whole transfer.
  static constexpr bool kHasTotalBound = false;
  static constexpr bool kStallCountsFromLastByte = true;
  // Wine's waits on a TLS handshake that never completes without end (five minutes and more
  // here): neither its connect nor its receive time-out applies there.
  static constexpr bool kBoundsTheHandshake = false;
  // Wine's TLS checks the certificate's host names only.
  static constexpr bool kTrustsCertificateForIpAddress = false;
  // WinInet documents that a redirect from https to http is refused without
  // INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP; wine's follows it.
  static constexpr bool kFollowsHttpsToHttp = true;
  // WinInet documents that an "http=" list serves http addresses only; wine's sends https through
  // it too, where it fails.
  static constexpr bool kProxyServesHttpOnly = false;
  // WinInet's header query fails after a failed send; wine's hands out an empty block ("\r\n").
  static constexpr bool kBlankHeadersAfterFailedSend = false;
  // Wine's hands out an answer cut by a reset in whole reads of 1024 bytes, the rest lost.
  static constexpr bool kResetKeepsEveryByte = false;
  // The system's cookie store is the process's.
  static constexpr bool kCookieStorePerObject = false;
};

using PlatformsUnderTest = ::testing::Types<WinInetPlatform>;

}  // namespace kovarra::web

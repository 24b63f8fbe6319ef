#pragma once

// Where an HTTP platform's behaviour differs from another's within the contract, stated per
// platform in its platform_under_test.hpp; wine's WinInet, where it differs from WinInet's
// documentation, is stated there as what the tests check.

#include "web/http_platform.hpp"

namespace kovarra::web {

template <typename Platform>
struct PlatformTraits;
// Each specialisation holds:
//   Trusting(options)              options under which the peer's test CA is trusted
//   kHasTotalBound                 totalTimeoutMs ends a transfer that never stops; without it
//                                  the caller gives the request up (CancellablePlatform)
//   kStallCountsFromLastByte       stallTimeoutMs counts from the last byte; otherwise it is a
//                                  rate over a window of seconds, which a burst keeps satisfied
//   kBoundsTheHandshake            connectTimeoutMs also bounds a TLS handshake; otherwise
//                                  one that never completes is given up by the caller
//   kTrustsCertificateForIpAddress a certificate naming 127.0.0.1 is good for https://127.0.0.1
//   kFollowsHttpsToHttp            a redirect from https to http is followed
//   kProxyServesHttpOnly           an "http=" proxy list leaves https addresses direct
//   kBlankHeadersAfterFailedSend   the header query fails after a failed send (WebRequest keeps
//                                  its blanks); otherwise it hands out "\r\n"
//   kResetKeepsEveryByte           an answer cut by a reset hands out every byte before it;
//                                  otherwise only whole reads of 1024 bytes
//   kCookieStorePerObject          the platform's cookies live with the object, not the process

}  // namespace kovarra::web

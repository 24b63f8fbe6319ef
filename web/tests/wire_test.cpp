/*
 * Checks how a proxy list is read. HttpProxyOf picks the "http=" entry, matching the scheme name
 * in any case, and otherwise the first entry with no scheme; an entry holding a "://" prefix or a
 * user part gives no proxy. NoProxyOf joins bypass hosts with commas and drops "<local>".
 */
#include "web/wire.hpp"

#include <gtest/gtest.h>

namespace kovarra::web::wire {
namespace {

TEST(WireProxyList, HttpProxyIsTheHttpEntryElseTheFirstWithoutScheme) {
  struct Case {
    const char* list;
    const char* proxy;
  };
  const Case cases[] = {
      {"", ""},
      {"127.0.0.1:8080", "127.0.0.1:8080"},
      {"a:1;b:2  c:3", "a:1"},
      {"http=h:1", "h:1"},
      {"HTTP=h:1", "h:1"},
      {"a:1 http=h:1", "h:1"},
      {"http=h:1;a:1", "h:1"},
      {"https=s:1 ftp=f:1 httpx=x:1", ""},  // no entry serves http
      {"http=http://h:1", ""},              // a scheme prefix is no host
      {"http=u@h:1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpProxyOf(c.list), c.proxy) << c.list;
  }
}

TEST(WireProxyList, BypassHostsJoinedByCommasWithoutLocal) {
  EXPECT_EQ(NoProxyOf("a.example; b.example,<local>\t*.c.example"),
            "a.example,b.example,*.c.example");
  EXPECT_EQ(NoProxyOf(" <local> ;"), "");
}

}  // namespace
}  // namespace kovarra::web::wire

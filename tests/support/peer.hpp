#pragma once

// The loopback peer's servers (tests/loopback_peer) as the tests reach them (the HTTP platform
// tests, the Win32 window's stall tests): the run starts the peer, which lists its ports and test
// CA in the INFO file KOVARRA_PEER_INFO (under wine, by the host's root on the Z: drive).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace kovarra::testing::peer {

struct Info {
  std::map<std::string, int> ports;  // http, raw, https, untrusted, misnamed, dead, silent, …
  std::string ca;                    // the test CA's PEM file, on the host
};

inline const Info& Read() {
  static const Info info = [] {
    Info read;
    std::ifstream in(KOVARRA_PEER_INFO);
    std::string key, value;
    while (in >> key >> value) {
      if (key == "ca") {
        read.ca = value;
      } else {
        read.ports[key] = std::stoi(value);
      }
    }
    return read;
  }();
  return info;
}

inline int Port(const std::string& server) {
  auto it = Read().ports.find(server);
  EXPECT_NE(it, Read().ports.end())
      << "no " << server << " server in " << KOVARRA_PEER_INFO << ": is the loopback peer running?";
  return it == Read().ports.end() ? 0 : it->second;
}

// The TLS servers answer with https; their certificates name 127.0.0.1 and localhost (misnamed:
// neither).
inline std::string Url(const std::string& server, const std::string& path,
                       const std::string& host = "127.0.0.1") {
  static const char* const kTls[] = {"https",         "untrusted", "misnamed",
                                     "never-accepts", "silent",    "trickle"};
  bool tls = false;
  for (const char* t : kTls) tls = tls || server == t;
  return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(Port(server)) +
         path;
}

// By name: wine's WinInet takes no certificate for an IP address.
inline std::string SecureUrl(const std::string& server, const std::string& path) {
  return Url(server, path, "localhost");
}

}  // namespace kovarra::testing::peer

/*
 * Reads this process's resident memory from the VmRSS line of /proc/self/status, in KB; BareFetch
 * always reports no bare loop.
 */
#include <fstream>
#include <string>

namespace kovarra {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:" && status >> value) return value;
    std::getline(status, key);
  }
  return 0;
}

bool BareFetch(const std::string&, std::string&) {
  return false;
}

}  // namespace kovarra

#pragma once
// Address family choice for a host. The platform hook only ever answers IPv4.
#include <string>
#include <utility>

namespace driftholm::net {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

struct NetUtils {
  static std::string GetIPv6(const std::string& mHost, const std::string& mPort) { return mHost + "&&ipv4"; }
  // Splitting rule: "host&&ipv6" means IPv6 and that host.
  static std::pair<AddressFamily, std::string> ParseFamily(const std::string& text, const std::string& host) {
    const auto sep = text.find("&&");
    if (!text.empty() && sep != std::string::npos) {
      const std::string first = text.substr(0, sep);
      std::string second = text.substr(sep + 2);
      if (const auto next = second.find("&&"); next != std::string::npos) second.resize(next);
      if (second == "ipv6") return {AddressFamily::InterNetworkV6, first};
    }
    return {AddressFamily::InterNetwork, host};
  }
  static std::pair<AddressFamily, std::string> GetIPv6Address(const std::string& host, int port) {
    return ParseFamily(GetIPv6(host, std::to_string(port)), host);
  }
};

}  // namespace driftholm::net

#pragma once
// Whether a host names this machine's loopback interface: "localhost", an IPv4 address in
// 127.0.0.0/8 or the IPv6 address ::1, written as an address (a DNS name such as
// "127.0.0.1.example.com" is not).
#include <string>

namespace inspect {

bool IsLoopbackName(const std::string& host);

}  // namespace inspect

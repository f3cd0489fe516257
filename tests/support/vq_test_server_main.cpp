// SPDX-License-Identifier: MIT
// vq-test-server: the standard test routes (see standard_routes.h) on 127.0.0.1, on a free port,
// and on request on [::1] too, until SIGTERM or SIGINT. Prints the port on standard output once
// listening.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace {

// Runs one test server, or two when an IPv6 port file is asked for, until a stop signal arrives.
// Options are parsed first, then the stop signals are blocked, the CA file is written, the servers
// are built and given their routes, and the main port is published last. That order lets a script
// that waits for the port on standard output use everything else at once. A bad option ends with
// status 2, a failure while starting with 1.
constexpr const char kUsage[] =
    "usage: vq-test-server [--tls | --unknown-ca | --faulty-cert FAULT] [--port-file FILE]\n"
    "                      [--ca-file FILE] [--ipv6-port-file FILE]\n"
    "       vq-test-server --ipv6-available\n"
    "  --tls             serve HTTPS with a certificate signed by a CA made at start-up\n"
    "  --unknown-ca      serve HTTPS with a certificate from a CA that nobody trusts\n"
    "  --faulty-cert FAULT\n"
    "                    serve HTTPS with a certificate of that CA that is wrong-name, expired,\n"
    "                    not-yet-valid, wrong-purpose or bad-signature\n"
    "  --port-file FILE  also write the port to FILE (replaced whole once listening)\n"
    "  --ipv6-port-file FILE  serve the same on [::1] as well (same certificate), its port\n"
    "                    written to FILE before the other port is written anywhere\n"
    "  --ipv6-available  exit 0 when [::1] can be listened on here, 1 when not\n"
    "  --ca-file FILE    write the trusted CA certificate (PEM) to FILE\n"
    "Prints the port on standard output and serves until SIGTERM or SIGINT.\n";

bool WriteWhole(const std::string& path, const std::string& text) {
  // The text goes to a file beside the target and is renamed over it, so a reader polling for path
  // sees the old file or the finished one, never part of the text. The process id keeps two
  // servers writing to the same path apart, as in port.tmp4711.
  std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out write errors while the target is still untouched; the block then
    // closes the file before the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

constexpr std::pair<const char*, vq::test::Tls> kFaults[] = {
    {"wrong-name", vq::test::Tls::kWrongName},
    {"expired", vq::test::Tls::kExpired},
    {"not-yet-valid", vq::test::Tls::kNotYetValid},
    {"wrong-purpose", vq::test::Tls::kWrongPurpose},
    {"bad-signature", vq::test::Tls::kBadSignature},
};

bool FaultNamed(const std::string& name, vq::test::Tls& tls) {
  for (const auto& [faultName, mode] : kFaults) {
    if (name == faultName) {
      tls = mode;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  vq::test::Tls tls = vq::test::Tls::kNone;
  std::string portFile, caFile, ipv6PortFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--tls") {
      tls = vq::test::Tls::kTrusted;
    } else if (arg == "--unknown-ca") {
      tls = vq::test::Tls::kUnknownCa;
    } else if (arg == "--faulty-cert" && i + 1 < argc && FaultNamed(argv[i + 1], tls)) {
      // FaultNamed has already stored the mode for the next argument, so that argument is just
      // skipped. An unknown name makes the condition false and ends in the usage error below.
      ++i;
    } else if ((arg == "--port-file" || arg == "--ca-file") && i + 1 < argc) {
      (arg == "--port-file" ? portFile : caFile) = argv[++i];
    } else if (arg == "--ipv6-port-file" && i + 1 < argc) {
      ipv6PortFile = argv[++i];
    } else if (arg == "--ipv6-available") {
      return vq::test::LoopbackServer::HasIpv6Loopback() ? 0 : 1;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "vq-test-server: unknown or incomplete option " << arg << "\n" << kUsage;
      return 2;
    }
  }

  // Blocked before any thread starts, so that every thread inherits the mask and sigwait gets them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    if (!caFile.empty() && !WriteWhole(caFile, vq::test::LoopbackServer::CaPem())) {
      std::cerr << "vq-test-server: cannot write " << caFile << "\n";
      return 1;
    }
    vq::test::LoopbackServer server(tls);
    vq::test::AddStandardRoutes(server);
    // In the same process, so that one CA signs the certificates of both.
    std::optional<vq::test::LoopbackServer> server6;
    if (!ipv6PortFile.empty()) {
      server6.emplace(tls, vq::test::Loopback::kIpv6);
      vq::test::AddStandardRoutes(*server6);
      if (!WriteWhole(ipv6PortFile, std::to_string(server6->Port()) + "\n")) {
        std::cerr << "vq-test-server: cannot write " << ipv6PortFile << "\n";
        return 1;
      }
    }
    std::string port = std::to_string(server.Port());
    if (!portFile.empty() && !WriteWhole(portFile, port + "\n")) {
      std::cerr << "vq-test-server: cannot write " << portFile << "\n";
      return 1;
    }
    // std::endl also flushes: output to a pipe is otherwise held in a buffer, and a parent waiting
    // for the port would not see it.
    std::cout << port << std::endl;
    int sig = 0;
    // A stop signal that came during start-up has stayed pending because of the mask, so sigwait
    // returns at once for it. Leaving the block then destroys the servers, server6 first.
    sigwait(&stopSignals, &sig);
  } catch (const std::exception& e) {
    std::cerr << "vq-test-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

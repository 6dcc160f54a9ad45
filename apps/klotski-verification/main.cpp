// klotski-verification: the identity-verification API as a local HTTPS service on loopback, for
// trying the real-name screen by hand.
//
//   klotski-verification [--port N] [--client-config PATH]
//
// The credentials come from KLOTSKI_VERIFICATION_APP_KEY, _APP_SECRET and _APPCODE; any that is
// not set is made up at random for this run. A fresh CA and server certificate are made at
// start-up. With --client-config the game's settings (host, credentials, CA file) are written to
// PATH (owner-only) and the CA certificate to PATH.ca.pem; start the game with
// KLOTSKI_VERIFICATION_CONFIG=PATH. Stops on SIGINT or SIGTERM.
#include <openssl/rand.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/json_io.hpp"
#include "services/verification/certificate_authority.hpp"
#include "services/verification/verification_service.hpp"

namespace {

std::string randomText(std::size_t length, std::string_view alphabet) {
  std::string out;
  unsigned char b[64];
  while (out.size() < length) {
    if (RAND_bytes(b, sizeof b) != 1) return {};
    for (unsigned char c : b) {
      // Rejection keeps every letter equally likely.
      if (c < 256 - 256 % alphabet.size() && out.size() < length) out.push_back(alphabet[c % alphabet.size()]);
    }
  }
  return out;
}

std::string envOr(const char* name, std::size_t length, std::string_view alphabet) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : randomText(length, alphabet);
}

bool writePrivate(const std::string& path, const std::string& text) {
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  out << text;
  return static_cast<bool>(out.flush());
}

int usage() {
  std::fprintf(stderr, "usage: klotski-verification [--port N] [--client-config PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string clientConfig;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
    else if (arg == "--client-config" && i + 1 < argc) clientConfig = argv[++i];
    else return usage();
  }
  if (port < 0 || port > 65535) return usage();

  // Blocked before any thread starts, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  klotski::VerificationServiceOptions options;
  options.appKey = envOr("KLOTSKI_VERIFICATION_APP_KEY", 9, "0123456789");
  options.appSecret = envOr("KLOTSKI_VERIFICATION_APP_SECRET", 32,
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  options.appcode = envOr("KLOTSKI_VERIFICATION_APPCODE", 32, "0123456789abcdef");
  if (options.appKey.empty() || options.appSecret.empty() || options.appcode.empty()) {
    std::fprintf(stderr, "klotski-verification: no random source for the credentials\n");
    return 1;
  }

  try {
    const klotski::CertificateAuthority ca("klotski local verification CA");
    const auto cert = ca.issueServerCertificate("127.0.0.1", {"IP:127.0.0.1", "DNS:localhost"});
    klotski::VerificationService service(options, cert.certificate.get(), cert.key.get());
    if (service.start(port) < 0) {
      std::fprintf(stderr, "klotski-verification: cannot listen on 127.0.0.1:%d\n", port);
      return 1;
    }
    const std::string host = "https://127.0.0.1:" + std::to_string(service.port());
    std::printf("verification service on %s\n", host.c_str());
    if (!clientConfig.empty()) {
      const std::string caFile = clientConfig + ".ca.pem";
      engine::Json settings = {{"host", host},
                               {"appKey", options.appKey},
                               {"appSecret", options.appSecret},
                               {"appcode", options.appcode},
                               {"caFile", std::filesystem::absolute(caFile).string()}};
      if (!ca.writeCertificatePem(caFile) || !writePrivate(clientConfig, engine::dumpJson(settings, 2) + "\n")) {
        std::fprintf(stderr, "klotski-verification: cannot write %s\n", clientConfig.c_str());
        return 1;
      }
      std::printf("client settings in %s (start the game with KLOTSKI_VERIFICATION_CONFIG=%s)\n",
                  clientConfig.c_str(), clientConfig.c_str());
    }
    std::printf("test identities:\n");
    for (const auto& id : options.identities) std::printf("  %s %s\n", id.idcard.c_str(), id.realname.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "klotski-verification: %s\n", e.what());
    return 1;
  }
  return 0;
}

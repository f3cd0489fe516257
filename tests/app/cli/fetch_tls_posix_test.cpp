// SPDX-License-Identifier: MIT
// What `vidquill-cli fetch` says for each kind of bad server certificate. The program trusts the
// system store alone, so it runs in a private mount namespace whose store holds the test CA: the
// faults it then meets are the certificates' own, not an unknown authority.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"

namespace vq {
namespace {

using test::LoopbackServer;
using test::Tls;

constexpr const char kSystemStore[] = "/etc/ssl/certs";
constexpr const char kBindAndRun[] = "mount --bind \"$0\" \"$1\" && shift && exec \"$@\"";

class CliFetchCertificates : public ::testing::Test {
 protected:
  void SetUp() override {
    char folderTemplate[] = "/tmp/vq-store-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    store_ = folderTemplate;
    std::ofstream(store_ / "ca-certificates.crt") << LoopbackServer::CaPem();
    if (Run({"/bin/true"}).exitCode != 0)
      GTEST_SKIP() << "no private mount namespace to be had (unshare --map-root-user --mount)";
  }
  void TearDown() override { std::filesystem::remove_all(store_); }

  // The command, with the test CA as the whole system store.
  test::ProgramResult Run(const std::vector<std::string>& command) const {
    std::vector<std::string> args{"--map-root-user", "--mount", "/bin/sh",   "-c",
                                  kBindAndRun,       store_,    kSystemStore};
    args.insert(args.end(), command.begin(), command.end());
    return test::RunProgram("/usr/bin/unshare", args);
  }

  // Keeps the test CA under its hashed name alone, as the system's tools keep the folder beside
  // the bundle file, which is then gone.
  void HashStore() const {
    const std::filesystem::path bundle = store_ / "ca-certificates.crt";
    const test::ProgramResult hash =
        test::RunProgram("/usr/bin/openssl", {"x509", "-hash", "-noout", "-in", bundle.string()});
    ASSERT_EQ(hash.exitCode, 0) << hash.err;
    std::filesystem::rename(bundle, store_ / (hash.out.substr(0, hash.out.find('\n')) + ".0"));
  }

  void ExpectEachFaultNamed() const;

  std::filesystem::path store_;
};

TEST_F(CliFetchCertificates, EachFaultIsNamed) { ExpectEachFaultNamed(); }

// Read by name from the folder rather than as one bundle, the store gives the same answers.
TEST_F(CliFetchCertificates, EachFaultIsNamedThroughAHashedStore) {
  HashStore();
  ExpectEachFaultNamed();
}

void CliFetchCertificates::ExpectEachFaultNamed() const {
  {
    LoopbackServer sound(Tls::kTrusted);
    sound.Route("*", test::RawResponse(200, {}, "secret"));
    const test::ProgramResult run =
        Run({VQ_CLI_PATH, "fetch", "https://localhost:" + std::to_string(sound.Port()) + "/"});
    ASSERT_EQ(run.exitCode, 0) << "the test CA is not trusted: " << run.err;
    EXPECT_EQ(run.out, "secret");
  }
  struct Case {
    Tls mode;
    std::string reason;
  };
  const Case cases[] = {
      {Tls::kWrongName, "certificate for another host, error 12038"},
      {Tls::kExpired, "certificate expired or not yet valid, error 12037"},
      {Tls::kNotYetValid, "certificate expired or not yet valid, error 12037"},
      {Tls::kUnknownCa, "certificate from an unknown authority, error 12045"},
      {Tls::kWrongPurpose, "invalid certificate, error 12169"},
      {Tls::kBadSignature, "invalid certificate, error 12169"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    LoopbackServer server(c.mode);
    server.Route("*", test::RawResponse(200, {}, "secret"));
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/";
    const test::ProgramResult run = Run({VQ_CLI_PATH, "fetch", url});
    EXPECT_EQ(run.exitCode, 60);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vidquill-cli fetch: no response from " + url + " (" + c.reason + ")\n");
    EXPECT_EQ(server.RequestCount(), 0u);
  }
}

}  // namespace
}  // namespace vq

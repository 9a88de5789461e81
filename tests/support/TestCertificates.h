#pragma once

// Throwaway certificates made by the openssl command line, for servers on loopback that speak TLS: a CA,
// and a server certificate it signs.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quenvale::testing {

// Runs a shell command quietly; true when it succeeded.
inline bool RunQuietly(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

// A CA (ca.pem, ca.key) in dir; its name tells it apart from other CAs.
inline void MakeCa(const std::filesystem::path& dir, const std::string& name) {
  ASSERT_TRUE(RunQuietly("cd '" + dir.string() +
                         "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                         " -keyout ca.key -out ca.pem -days 2 -subj '/CN=" +
                         name +
                         "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign"))
      << "openssl could not make a CA in " << dir;
}

// A certificate (server.pem, server.key) in dir signed by its CA, for the given subject alternative names.
inline void MakeServerCertificate(const std::filesystem::path& dir, const std::string& altNames) {
  std::ofstream(dir / "ext.cnf") << "subjectAltName=" << altNames << "\n"
                                 << "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n";
  ASSERT_TRUE(
      RunQuietly("cd '" + dir.string() +
                 "' && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key"
                 " -out server.csr -subj '/CN=quenvale loopback'"
                 " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
                 " -extfile ext.cnf -out server.pem"))
      << "openssl could not sign a certificate in " << dir;
}

// Two CAs in folders of their own below dir: "trusted", which signed a loopback certificate (for
// 127.0.0.1, ::1 and localhost) the server can serve with, and "stranger", which signed nothing.
struct LoopbackCertificates {
  explicit LoopbackCertificates(const std::filesystem::path& dir)
      : trusted(dir / "trusted"), stranger(dir / "stranger") {
    std::filesystem::create_directories(trusted);
    std::filesystem::create_directories(stranger);
    MakeCa(trusted, "quenvale test CA");
    MakeServerCertificate(trusted, "IP:127.0.0.1,IP:::1,DNS:localhost");
    MakeCa(stranger, "another test CA");
  }
  // The server's options that make it serve with the loopback certificate.
  std::vector<std::string> ServerOptions() const {
    return {"--tls-cert", (trusted / "server.pem").string(), "--tls-key", (trusted / "server.key").string()};
  }

  std::filesystem::path trusted;
  std::filesystem::path stranger;
};

}  // namespace quenvale::testing

// The publisher's ed25519 keys and signatures, as files and texts.
//
// Key and signature files are one line of lower-case hexadecimal followed by
// "\n" (upper case is accepted when reading):
//   public key   64 digits  (32 bytes)
//   private key 128 digits  (libsodium's 64-byte secret key: seed, then the
//                            public key)
//   signature   128 digits  (64 bytes, over the signed file's exact bytes)
#ifndef SHARED_UPDATE_KEYS_H_
#define SHARED_UPDATE_KEYS_H_

#include <array>
#include <string>

#include "shared/update_status.h"

namespace orv {

struct PublisherKey {
  std::array<unsigned char, 32> bytes{};
};

// Wiped when it goes away.
struct PublisherSecretKey {
  PublisherSecretKey() = default;
  PublisherSecretKey(const PublisherSecretKey&) = delete;
  PublisherSecretKey& operator=(const PublisherSecretKey&) = delete;
  ~PublisherSecretKey();

  std::array<unsigned char, 64> bytes{};
};

bool operator==(const PublisherKey& a, const PublisherKey& b);

// Parses the text of a public key file.
UpdateStatus ParsePublisherKey(const std::string& text, PublisherKey* key);

// Reads a public key file (a link to one is followed).
UpdateStatus ReadPublisherKeyFile(const std::string& path, PublisherKey* key);

// Reads a private key file and checks that its two halves belong together.
UpdateStatus ReadPublisherSecretKeyFile(const std::string& path, PublisherSecretKey* key);

// Makes a new key pair and writes the private key to |secret_path| (mode
// 0600) and the public key to |public_path| (mode 0644). Neither file may
// exist yet: an existing key is never replaced. On failure no new file is
// left behind.
UpdateStatus WriteNewKeyPair(const std::string& secret_path, const std::string& public_path);

// Signs |message| and gives the text of its signature file.
UpdateStatus SignatureText(const std::string& message, const PublisherSecretKey& key,
                           std::string* signature_text);

// OK when |signature_text| (a signature file's text) is |key|'s signature of
// |message|.
UpdateStatus CheckSignatureText(const std::string& message, const std::string& signature_text,
                                const PublisherKey& key);

// The public key built into the program: the one named by the build setting
// ORV_PUBLISHER_PUBLIC_KEY_FILE, or the build folder's development key.
// The program hands it to its update verifier; nothing at run time (least of
// all the configuration) can change it.
const PublisherKey& BuiltInPublisherKey();

}  // namespace orv

#endif  // SHARED_UPDATE_KEYS_H_

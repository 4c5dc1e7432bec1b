/*
 * Turns ed25519 keys and signatures into lines of hexadecimal text and back, and signs and
 * verifies with libsodium. HexLine and ParseHexLine are the shared encoder and decoder, so keys
 * and signatures written here can be read again here. The functions that make, check or use keys
 * call sodium_init first; it may be called repeatedly and is negative only on failure.
 */
#include "shared/update_keys.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include "shared/update_tree.h"

namespace orv {
namespace {

// The header gives these sizes as plain numbers. libsodium reads and writes the arrays through raw
// pointers with its own fixed lengths, so a difference must stop the build rather than overrun an
// array.
static_assert(sizeof(PublisherKey::bytes) == crypto_sign_PUBLICKEYBYTES, "public key size");
static_assert(sizeof(PublisherSecretKey::bytes) == crypto_sign_SECRETKEYBYTES, "secret key size");

// Longer than any key or signature file, short enough to read whole.
constexpr size_t kMaxKeyFileBytes = 4096;

// sodium_bin2hex writes two digits per byte and a closing NUL, hence the extra character, which
// then becomes the line feed: a 32-byte key gives 65 characters.
std::string HexLine(const unsigned char* bytes, size_t length) {
  std::string hex(length * 2 + 1, '\0');
  sodium_bin2hex(&hex[0], hex.size(), bytes, length);
  hex.back() = '\n';
  return hex;
}

// Decodes |text|: exactly |length| bytes of hex digits, then an optional "\n".
bool ParseHexLine(const std::string& text, unsigned char* bytes, size_t length) {
  std::string digits = text;
  // Only one line feed is dropped. A second one, or a carriage return, stays in |digits| and is
  // refused by the checks below.
  if (!digits.empty() && digits.back() == '\n') digits.pop_back();
  if (digits.size() != length * 2) return false;
  size_t decoded = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium_hex2bin can stop at a character that is no hex digit and still
  // return 0. Success therefore also needs the full byte count and an end pointer past the last
  // digit.
  return sodium_hex2bin(bytes, length, digits.data(), digits.size(), nullptr, &decoded, &end) ==
             0 &&
         decoded == length && end == digits.data() + digits.size();
}

UpdateStatus ReadKeyText(const std::string& path, std::string* text) {
  return ReadBoundedFile(AT_FDCWD, path, LinkPolicy::kFollow, kMaxKeyFileBytes, text);
}

}  // namespace

PublisherSecretKey::~PublisherSecretKey() { sodium_memzero(bytes.data(), bytes.size()); }

bool operator==(const PublisherKey& a, const PublisherKey& b) { return a.bytes == b.bytes; }

// Checks the form of the text only. After a failure |key| may be partly overwritten, so it must
// not be used.
UpdateStatus ParsePublisherKey(const std::string& text, PublisherKey* key) {
  if (!ParseHexLine(text, key->bytes.data(), key->bytes.size())) {
    return UpdateStatus::Error("a public key is 64 hexadecimal digits on one line");
  }
  return UpdateStatus::OK();
}

UpdateStatus ReadPublisherKeyFile(const std::string& path, PublisherKey* key) {
  std::string text;
  UpdateStatus read = ReadKeyText(path, &text);
  if (!read.ok()) return read;
  UpdateStatus parsed = ParsePublisherKey(text, key);
  if (!parsed.ok()) return UpdateStatus::Error(Quoted(path) + ": " + parsed.message());
  return UpdateStatus::OK();
}

UpdateStatus ReadPublisherSecretKeyFile(const std::string& path, PublisherSecretKey* key) {
  std::string text;
  UpdateStatus read = ReadKeyText(path, &text);
  if (!read.ok()) return read;
  bool parsed = ParseHexLine(text, key->bytes.data(), key->bytes.size());
  // Comes after the parsing, which needs the text, but before its result is looked at, so that a
  // refused text is wiped as well.
  sodium_memzero(&text[0], text.size());
  if (!parsed) {
    return UpdateStatus::Error(Quoted(path) +
                               ": a private key is 128 hexadecimal digits on one line");
  }
  if (sodium_init() < 0) return UpdateStatus::Error("the cryptography library cannot start");
  // The second half must be the public key of the first (the seed).
  PublisherSecretKey derived;
  unsigned char public_half[crypto_sign_PUBLICKEYBYTES];
  // Rebuilds the secret key from the first 32 bytes of |key|, writing seed and public key to
  // |derived|. Comparing all 64 bytes then exposes damage in either half; signatures made with
  // halves that do not belong together would not verify.
  crypto_sign_seed_keypair(public_half, derived.bytes.data(), key->bytes.data());
  if (sodium_memcmp(derived.bytes.data(), key->bytes.data(), key->bytes.size()) != 0) {
    return UpdateStatus::Error(Quoted(path) + ": the private key is damaged");
  }
  return UpdateStatus::OK();
}

UpdateStatus WriteNewKeyPair(const std::string& secret_path, const std::string& public_path) {
  if (sodium_init() < 0) return UpdateStatus::Error("the cryptography library cannot start");
  PublisherKey public_key;
  PublisherSecretKey secret_key;
  crypto_sign_keypair(public_key.bytes.data(), secret_key.bytes.data());
  std::string secret_text = HexLine(secret_key.bytes.data(), secret_key.bytes.size());
  UpdateStatus status = WriteNewFile(secret_path, secret_text, 0600);
  // Wiped before the status is tested, so a failed write does not leave the text in memory either.
  sodium_memzero(&secret_text[0], secret_text.size());
  if (!status.ok()) return status;
  status =
      WriteNewFile(public_path, HexLine(public_key.bytes.data(), public_key.bytes.size()), 0644);
  // The private key file was made by this very call, so removing it destroys no older key. Without
  // this, a private key would stay behind with no public key file.
  if (!status.ok()) unlink(secret_path.c_str());
  return status;
}

UpdateStatus SignatureText(const std::string& message, const PublisherSecretKey& key,
                           std::string* signature_text) {
  if (sodium_init() < 0) return UpdateStatus::Error("the cryptography library cannot start");
  unsigned char signature[crypto_sign_BYTES];
  // Signs the exact bytes, line feeds included, so the message must later be checked unchanged.
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.bytes.data());
  *signature_text = HexLine(signature, sizeof(signature));
  return UpdateStatus::OK();
}

UpdateStatus CheckSignatureText(const std::string& message, const std::string& signature_text,
                                const PublisherKey& key) {
  unsigned char signature[crypto_sign_BYTES];
  // The form is checked first, so that a cut or garbled signature file gets its own message
  // instead of looking like a wrong key.
  if (!ParseHexLine(signature_text, signature, sizeof(signature))) {
    return UpdateStatus::Error("the signature is not 128 hexadecimal digits on one line");
  }
  if (sodium_init() < 0) return UpdateStatus::Error("the cryptography library cannot start");
  if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size(), key.bytes.data()) != 0) {
    return UpdateStatus::Error("the signature does not match the publisher's key");
  }
  return UpdateStatus::OK();
}

}  // namespace orv

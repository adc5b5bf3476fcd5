#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace braxo {

// An Ed25519 public key in minisign's form: algorithm "Ed", an 8-byte key id, 32 key bytes.
struct MinisignPublicKey final {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};

    // Accepts the base64 text of a whole public key file (comment line and key line), the file's
    // text itself, or its key line alone.
    [[nodiscard]] static Result<MinisignPublicKey> parse(std::string_view text);
};

// A minisign signature file: the signature over the file (algorithm "Ed": over the bytes
// themselves; "ED": over their BLAKE2b-512 hash), and the global signature over that signature
// followed by the trusted comment.
struct MinisignSignature final {
    bool prehashed = false;
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature{};

    // Accepts the signature file's text or the base64 of it (the form update manifests carry).
    [[nodiscard]] static Result<MinisignSignature> parse(std::string_view text);
};

// Checks `file` against `signature` made with `key`: the key ids match, the file signature
// verifies and the trusted comment's global signature verifies. Reads the file in pieces when
// the signature is prehashed. The failure names the reason ("the archive was signed with another
// key", "the signature does not match the archive", ...).
[[nodiscard]] Status verifyMinisign(
    const MinisignPublicKey& key, const MinisignSignature& signature, const std::filesystem::path& file);

}  // namespace braxo

/*
 * Reads minisign public keys and signatures and checks a file against them with libsodium. Both
 * parsers accept the minisign text itself or the base64 of it, split it into lines and cut the
 * decoded bytes at fixed offsets. Verification then compares key ids, checks the signature over
 * the file or its hash, and last checks the second signature, which covers the trusted comment.
 * The parsers check all lengths before copying, so verification works on arrays of fixed size.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace braxo {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// call_once lets several threads verify at the same time while the library is set up a single
// time.
void initializeSodiumOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A failure here also fails every later verification, which is the safe outcome.
        [[maybe_unused]] const int initialized = sodium_init();
    });
}

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text)
{
    // Four characters hold three bytes, and the extra 3 leave room for a short last group: 56
    // characters reserve 45 bytes, enough for a 42-byte key. The vector is cut to the real length
    // afterwards.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    // Whitespace in the text is skipped. With a null end pointer libsodium refuses the text if
    // anything else follows the base64.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length, nullptr,
            sodium_base64_VARIANT_ORIGINAL)
        != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

// The views point into `text`, which must outlive them. Blank lines are kept, so line positions
// stay true, but a final newline adds no entry: "a\nb\n" gives "a" and "b".
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// The text of a minisign file given either as itself or as the base64 of it.
std::optional<std::string> minisignFileText(std::string_view text)
{
    if (text.starts_with(kUntrustedPrefix))
        return std::string(text);
    const auto decoded = fromBase64(text);
    if (!decoded)
        return std::nullopt;
    std::string decodedText(decoded->begin(), decoded->end());
    if (!decodedText.starts_with(kUntrustedPrefix))
        return std::nullopt;
    return decodedText;
}

// Reads exactly N bytes, so the caller must have checked the length of the source first.
template <std::size_t N>
void copyInto(std::array<std::uint8_t, N>& target, const std::uint8_t* source)
{
    std::copy(source, source + N, target.begin());
}

Status verifyDetached(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message, std::size_t length,
    const MinisignPublicKey& key, std::string_view failure)
{
    if (crypto_sign_verify_detached(signature.data(), message, length, key.key.data()) != 0)
        return Error{std::string(failure)};
    return ok();
}

Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error{std::system_category().message(errno ? errno : ENOENT)};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hashes the file in pieces of 1 MiB, so memory use does not grow with the archive.
Result<std::array<std::uint8_t, crypto_generichash_BYTES_MAX>> blake2b512(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error{std::system_category().message(errno ? errno : ENOENT)};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and ends the loop, but gcount still tells how much
        // arrived. A file of 2.5 MiB is hashed as 1, 1 and 0.5 MiB.
        crypto_generichash_update(
            &state, reinterpret_cast<const unsigned char*>(buffer.data()), static_cast<unsigned long long>(in.gcount()));
    }
    // Reaching the end of the file does not set bad(), so only a real read error ends here.
    if (in.bad())
        return Error{"the archive could not be read"};
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    return hash;
}

}  // namespace

// Besides the two file forms, a bare key line is accepted: it decodes to bytes without the comment
// prefix, so `keyLine` keeps the given text.
Result<MinisignPublicKey> MinisignPublicKey::parse(std::string_view text)
{
    std::string keyLine(text);
    if (const auto file = minisignFileText(text)) {
        const auto fileLines = lines(*file);
        if (fileLines.size() < 2)
            return Error{"the key file has no key line"};
        keyLine = std::string(fileLines[1]);
    }
    const auto bytes = fromBase64(keyLine);
    // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key, hence the offsets
    // 2 and 10 below.
    if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return Error{"not a minisign Ed25519 public key"};
    MinisignPublicKey key;
    copyInto(key.keyId, bytes->data() + 2);
    copyInto(key.key, bytes->data() + 10);
    return key;
}

Result<MinisignSignature> MinisignSignature::parse(std::string_view text)
{
    const Error notMinisign{"the signature is not a minisign signature"};
    const auto file = minisignFileText(text);
    if (!file)
        return notMinisign;
    const auto fileLines = lines(*file);
    // The order is fixed: untrusted comment, signature, trusted comment, global signature. Lines
    // after the fourth are ignored.
    if (fileLines.size() < 4 || !fileLines[2].starts_with(kTrustedPrefix))
        return notMinisign;
    const auto signatureBytes = fromBase64(fileLines[1]);
    const auto globalBytes = fromBase64(fileLines[3]);
    // The 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature; the global
    // signature is 64 bytes with no header.
    if (!signatureBytes || signatureBytes->size() != 74 || !globalBytes || globalBytes->size() != 64)
        return notMinisign;
    const std::uint8_t first = (*signatureBytes)[0];
    const std::uint8_t second = (*signatureBytes)[1];
    if (first != 'E' || (second != 'd' && second != 'D'))
        return Error{"the signature uses an unknown algorithm"};
    MinisignSignature signature;
    // "ED" signs the BLAKE2b-512 hash of the file, "Ed" the file's own bytes, so this flag decides
    // what verifyMinisign feeds to the check.
    signature.prehashed = second == 'D';
    copyInto(signature.keyId, signatureBytes->data() + 2);
    copyInto(signature.signature, signatureBytes->data() + 10);
    signature.trustedComment = std::string(fileLines[2].substr(kTrustedPrefix.size()));
    copyInto(signature.globalSignature, globalBytes->data());
    return signature;
}

Status verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, const std::filesystem::path& file)
{
    initializeSodiumOnce();
    // The id only tells keys apart and gives a clearer error for a wrong one; the proof is the
    // signature check below.
    if (signature.keyId != key.keyId)
        return Error{"the archive was signed with another key"};
    constexpr std::string_view kMismatch = "the signature does not match the archive";
    if (signature.prehashed) {
        const auto hash = blake2b512(file);
        if (!hash)
            return hash.error();
        if (auto verified = verifyDetached(signature.signature, hash->data(), hash->size(), key, kMismatch); !verified)
            return verified;
    } else {
        // This form signs the content itself, so the whole file has to be in memory at once.
        const auto bytes = readWholeFile(file);
        if (!bytes)
            return bytes.error();
        if (auto verified = verifyDetached(signature.signature, bytes->data(), bytes->size(), key, kMismatch); !verified)
            return verified;
    }
    // The global signature covers the 64 signature bytes followed by the trusted comment without
    // its prefix. This ties the comment to this one signature, so neither can be exchanged alone.
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
    return verifyDetached(
        signature.globalSignature, global.data(), global.size(), key, "the trusted comment signature does not match");
}

}  // namespace braxo

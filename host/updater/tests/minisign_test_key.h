#pragma once

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/process/program_run.h"
#include "platform/process/testing/scratch_folder.h"

namespace braxo::testing_support {

inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string toBase64(const std::string& bytes)
{
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
        sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

// A fresh minisign key pair made with the minisign tool, and signing with it.
class MinisignTestKey final {
public:
    MinisignTestKey()
    {
        run({"-G", "-W", "-p", (m_folder / "key.pub").string(), "-s", (m_folder / "key.sec").string()});
    }

    [[nodiscard]] std::string publicKeyFile() const { return readText(m_folder / "key.pub"); }
    // The build setting's form: the base64 of the whole public key file.
    [[nodiscard]] std::string publicKeySetting() const { return toBase64(publicKeyFile()); }

    // The signature file's text for `file`: prehashed unless `legacy`.
    [[nodiscard]] std::string sign(const std::filesystem::path& file, bool legacy = false,
        const std::string& trustedComment = "timestamp:1700000000\tfile:update.tar.gz") const
    {
        const auto signature = m_folder / "last.minisig";
        std::vector<std::string> arguments{"-S", "-s", (m_folder / "key.sec").string(), "-m", file.string(), "-x",
            signature.string(), "-t", trustedComment};
        if (legacy)
            arguments.push_back("-l");
        run(arguments);
        return readText(signature);
    }

private:
    void run(const std::vector<std::string>& arguments) const
    {
        const auto output = runProgram("minisign", arguments);
        if (!output || output->exitStatus != 0)
            throw std::runtime_error("minisign failed");
    }

    ScratchFolder m_folder;
};

}  // namespace braxo::testing_support

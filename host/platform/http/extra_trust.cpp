/*
 * Keeps one process-wide PEM string; setting it replaces the earlier text, and readers get a
 * reference to it.
 */
#include "platform/http/extra_trust.h"

namespace braxo {

namespace {

std::string& storedPem()
{
    static std::string pem;
    return pem;
}

}  // namespace

void trustExtraCertificates(std::string pem)
{
    storedPem() = std::move(pem);
}

const std::string& extraTrustedCertificates()
{
    return storedPem();
}

}  // namespace braxo

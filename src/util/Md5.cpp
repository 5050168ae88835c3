/*
 * Computes MD5 digests through OpenSSL's EVP interface: pieces go into one context, and finishing
 * it returns hex text and starts the next digest.
 */
#include "util/Md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace larder {

Md5Builder::Md5Builder() : ctx_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr);
}

Md5Builder::~Md5Builder() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

Md5Builder& Md5Builder::add(const void* data, std::size_t size) {
    // An empty piece leaves the digest unchanged, so `data` is not looked at when `size` is 0.
    if (size > 0) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
    return *this;
}

std::string Md5Builder::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest, &len);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        // High four bits first: byte 0x3a becomes '3', then 'a'.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    // Leave the context ready for another digest.
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr);
    return out;
}

void releaseMd5ThreadState() { OPENSSL_thread_stop(); }

// The temporary builder lives until the full expression ends, so hex() finishes before the context
// is freed.
std::string md5Hex(const void* data, std::size_t size) { return Md5Builder().add(data, size).hex(); }

}  // namespace larder

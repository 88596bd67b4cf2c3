// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/filedigest.h"

#include "kvcore/modpacker/fileblocks.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

std::optional<std::string> FileSha1(const std::filesystem::path &path)
{
    // OpenSSL rather than QCryptographicHash: with the processor's SHA
    // instructions it digests about twice as fast (bench_modpacker).
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // A missing SHA-1 is a fault of the library, not of the file, so it throws instead of
    // returning nothing.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 is not available");
    const bool read =
        ReadFileBlocks(path, [&](const char *data, std::size_t size) { EVP_DigestUpdate(context.get(), data, size); });
    // A file that could not be opened or read to its end gives no digest, even if some blocks
    // already went into the context.
    if (!read)
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // For SHA-1, length comes back as 20, which gives 40 digits below.
    EVP_DigestFinal_ex(context.get(), digest, &length);

    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble goes first: the byte 0x3A becomes "3a".
        text.push_back(Digits[digest[i] >> 4]);
        text.push_back(Digits[digest[i] & 0x0F]);
    }
    return text;
}

/*
 * Yields the 32-byte signing key from the first source that has one: the key in the settings, then
 * the configured key file, then a file beside the SQLite database. Text that is found goes through
 * Decode. A new key is written to disk before it is returned, so that the next start reads back
 * the same one.
 */
#include "backend/server/SigningKey.h"

#include "backend/store/StoreFactory.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace backend {

TokenSigner::Key SigningKey::Decode(const std::string& base64, const std::string& where) {
    TokenSigner::Key key{};
    std::size_t length = 0;
    const char* end = nullptr;
    // Blanks and line breaks are skipped, so the newline that Load writes is accepted. A longer
    // key fails for want of room, a shorter one at the length check.
    if (sodium_base642bin(key.data(), key.size(), base64.data(), base64.size(), " \r\n", &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 || length != key.size()) {
        throw std::runtime_error("the signing key in " + where + " is not base64 of 32 bytes");
    }
    return key;
}

TokenSigner::Key SigningKey::Load(const ServerSettings& settings) {
    if (!settings.signingKey.empty()) return Decode(settings.signingKey, "the settings");
    std::string file = settings.signingKeyFile;
    if (file.empty()) {
        std::string database = StoreFactory::SqliteFile(settings.store);
        if (database.empty()) throw std::runtime_error("no signing key: set signing_key or signing_key_file");
        file = database + ".key";
    }
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        return Decode(text.str(), file);
    }
    TokenSigner::Key key{};
    randombytes_buf(key.data(), key.size());
    std::string base64(sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating zero: 45 characters for 32 bytes, of which 44 are
    // kept.
    base64.resize(base64.size() - 1);
    base64 += '\n';
    // O_EXCL: two servers starting at once must not each write their own key.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Another server created the file first, so its key is read instead of a second one being
        // used.
        if (std::ifstream in(file); in) return Load(settings);
        throw std::runtime_error("cannot create the signing key file " + file);
    }
    bool written = ::write(fd, base64.data(), base64.size()) == static_cast<ssize_t>(base64.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A partial key would fail to decode at every later start, so the file is removed.
    if (!written) {
        ::unlink(file.c_str());
        throw std::runtime_error("cannot write the signing key file " + file);
    }
    return key;
}

} // namespace backend

#include "profile/SaveManager.h"

#include <cereal/archives/xml.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/FileUtils.h"
#include "larder_settings.h"
#include "profile/UserData.h"
#include "util/Md5.h"

// How each profile type meets the XML archive. The element names are part of
// the file format.
namespace larder {

template <class Archive>
void serialize(Archive& ar, LevelResult& r) {
    ar(cereal::make_nvp("star", r.star), cereal::make_nvp("score", r.score));
}

template <class Archive>
void serialize(Archive& ar, GiftBagData& g) {
    ar(cereal::make_nvp("type_", g.type_));
}

template <class Archive>
void serialize(Archive& ar, GiftBagPaymentInfo& p) {
    ar(cereal::make_nvp("day", p.day), cereal::make_nvp("count", p.count));
}

template <class Archive>
void serialize(Archive& ar, LevelFailInfo& f) {
    ar(cereal::make_nvp("day", f.day), cereal::make_nvp("retMap", f.retMap));
}

// The file holds the clear value; loading masks it anew.
template <class Archive>
std::int32_t save_minimal(const Archive&, const EncryptValue& v) {
    return v.get();
}

template <class Archive>
void load_minimal(const Archive&, EncryptValue& v, const std::int32_t& value) {
    v.set(value);
}

void save(cereal::XMLOutputArchive& ar, const UserData& profile, std::uint32_t /*version*/) {
    profile.visitMembers(
        [&ar](const char* name, auto& member) { ar(cereal::make_nvp(name, member)); });
}

namespace {

// The archive's own reading of a boolean leaves the value untouched when the
// element is empty (and a list element then uninitialised); the file only
// ever holds the two words, anything else is a broken document.
bool parseBool(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw cereal::Exception("not a boolean: " + text);
}

void loadMember(cereal::XMLInputArchive& ar, const char* name, bool& member) {
    std::string text;
    ar(cereal::make_nvp(name, text));
    member = parseBool(text);
}

void loadMember(cereal::XMLInputArchive& ar, const char* name, std::vector<bool>& member) {
    std::vector<std::string> texts;
    ar(cereal::make_nvp(name, texts));
    member.assign(texts.size(), false);
    for (std::size_t i = 0; i < texts.size(); ++i) member[i] = parseBool(texts[i]);
}

template <class T>
void loadMember(cereal::XMLInputArchive& ar, const char* name, T& member) {
    ar(cereal::make_nvp(name, member));
}

}  // namespace

// A member is read when the next unread element carries its name; otherwise
// it keeps its value and the same element is offered to the next member. An
// older file without some members loads; a member out of order is skipped.
void load(cereal::XMLInputArchive& ar, UserData& profile, std::uint32_t /*version*/) {
    profile.visitMembers([&ar](const char* name, auto& member) {
        const char* next = ar.getNodeName();
        if (next != nullptr && std::strcmp(next, name) == 0) loadMember(ar, name, member);
    });
}

}  // namespace larder

CEREAL_CLASS_VERSION(larder::UserData, 1)

namespace larder {
namespace {
constexpr std::size_t kKeyLength = sizeof(settings::kSaveKey) - 1;
constexpr std::size_t kDigestLength = 32;
static_assert(kKeyLength == 20);
}  // namespace

SaveManager* SaveManager::getInstance() {
    static SaveManager* instance = new SaveManager();
    return instance;
}

std::string SaveManager::getDataPath() const { return eng::FileUtils::getInstance()->getWritablePath() + "user.dat"; }

bool SaveManager::isExistDataFile() const { return eng::FileUtils::isFileExistOnDisk(getDataPath()); }

void SaveManager::init() {
    if (isExistDataFile()) {
        load();
    } else {
        save();
    }
}

SaveManager::LoadResult SaveManager::load() { return load(*UserData::getInstance()); }

bool SaveManager::save() { return save(*UserData::getInstance()); }

SaveManager::LoadResult SaveManager::load(UserData& into) const {
    // Straight from the disk: the file utilities may be replaced by readers
    // that look into the resource archive first, and the profile never lives there.
    const std::string path = getDataPath();
    if (!eng::FileUtils::isFileExistOnDisk(path)) return LoadResult::NoFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult::NoFile;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return LoadResult::BadDigest;  // a read error leaves a cut file
    return decode(bytes, into);
}

bool SaveManager::save(const UserData& profile) const {
    const std::string bytes = encode(profile);
    const std::string path = getDataPath();
    auto* files = eng::FileUtils::getInstance();
    const std::string& dir = files->getWritablePath();
    if (!dir.empty() && !eng::FileUtils::isDirectoryExist(dir)) eng::FileUtils::createDirectory(dir);
    return files->writeStringToFile(bytes, path);
}

std::string SaveManager::writeDocument(const UserData& profile) {
    std::ostringstream out;
    {
        cereal::XMLOutputArchive ar(out, cereal::XMLOutputArchive::Options(17, true, false));
        ar(profile);
    }  // the archive prints the document when it closes
    return out.str();
}

namespace {

// The XML reader descends one call per element level, so a document nested
// deeply enough would exhaust the stack. The profile is six levels deep; a
// document past the limit is refused before it is parsed. The count errs on
// the high side (markup inside comments counts too), never on the low side.
constexpr int kMaxNesting = 64;

bool nestingWithinLimit(std::string_view doc) {
    int depth = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (doc[i] != '<') continue;
        const std::size_t end = doc.find('>', i + 1);
        const char next = i + 1 < doc.size() ? doc[i + 1] : '\0';
        if (next == '/') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (next != '?' && next != '!') {
            const bool selfClosing = end != std::string_view::npos && doc[end - 1] == '/';
            if (!selfClosing && ++depth > kMaxNesting) return false;
        }
        if (end == std::string_view::npos) break;
        i = end;
    }
    return true;
}

}  // namespace

bool SaveManager::readDocument(std::string_view document, UserData& into) {
    if (!nestingWithinLimit(document)) return false;
    // Read into a copy so that a document that breaks off half way changes nothing.
    UserData loaded = into;
    try {
        std::istringstream in{std::string(document)};
        cereal::XMLInputArchive ar(in);
        if (ar.getNodeName() == nullptr) return false;  // a root without the profile
        ar(loaded);
    } catch (const std::exception&) {
        return false;
    }
    loaded.normalise();
    into = std::move(loaded);
    return true;
}

void SaveManager::encrypt(char* buffer, unsigned long length) {
    for (unsigned long i = 0; i < length; ++i) buffer[i] = static_cast<char>(buffer[i] ^ settings::kSaveKey[i % kKeyLength]);
}

std::string SaveManager::digestOf(std::string_view scrambledBody) {
    return Md5Builder().add(scrambledBody).add(settings::kSaveKey, kKeyLength).hex();
}

std::string SaveManager::encode(const UserData& profile) const {
    std::string body = writeDocument(profile);
    if (!scrambled_) return body;
    encrypt(body.data(), body.size());
    body += digestOf(body);
    return body;
}

SaveManager::LoadResult SaveManager::decode(std::string_view fileBytes, UserData& into) const {
    std::string document;
    if (scrambled_) {
        if (fileBytes.size() < kDigestLength) return LoadResult::BadDigest;
        const std::string_view body = fileBytes.substr(0, fileBytes.size() - kDigestLength);
        const std::string_view digest = fileBytes.substr(body.size());
        if (digestOf(body) != digest) return LoadResult::BadDigest;
        document.assign(body);
        encrypt(document.data(), document.size());
    } else {
        document.assign(fileBytes);
    }
    return readDocument(document, into) ? LoadResult::Loaded : LoadResult::BadDocument;
}

}  // namespace larder

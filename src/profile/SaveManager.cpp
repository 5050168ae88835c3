#include "profile/SaveManager.h"

#include <cereal/archives/xml.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <type_traits>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "larder_settings.h"
#include "profile/UserData.h"
#include "util/ConsoleLog.h"
#include "util/GameUtils.h"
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
void serialize(Archive& ar, PendingPayment& p) {
    ar(cereal::make_nvp("goods", p.goods), cereal::make_nvp("channel", p.channel));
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

SaveManager::LoadResult SaveManager::load(UserData& into) {
    // Straight from the disk: the file utilities may be replaced by readers
    // that look into the resource archive first, and the profile never lives there.
    const std::string path = getDataPath();
    if (!eng::FileUtils::isFileExistOnDisk(path)) return LoadResult::NoFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult::NoFile;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A read error leaves a cut file.
    const LoadResult result = in.bad() ? LoadResult::BadDigest : decode(bytes, into);
    if (result == LoadResult::BadDigest || result == LoadResult::BadDocument) keepRefusedFile(bytes, result);
    return result;
}

namespace {
constexpr const char* kRefusedPrefix = "user.dat.bad-";

// The refused copies in the writable directory, oldest first (the names
// carry the time they were refused).
std::vector<std::filesystem::path> refusedCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kRefusedPrefix, 0) == 0 && entry.is_regular_file(ec)) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// The refused file stays on disk until the next save writes over it; a copy
// beside it keeps the player's progress for whoever can mend it. The same
// bytes refused at every start are kept once.
void SaveManager::keepRefusedFile(const std::string& bytes, LoadResult why) {
    const std::filesystem::path dir = std::filesystem::path(getDataPath()).parent_path();
    const char* reason = why == LoadResult::BadDigest ? "cut, damaged or changed outside the game"
                                                      : "it does not read as a profile";
    std::vector<std::filesystem::path> kept = refusedCopies(dir);
    if (!kept.empty() && fileBytes(kept.back()) == bytes) {
        keptRefusedFile_ = kept.back().string();
        consoleLine("the save file " + getDataPath() + " is refused (" + reason + "); it is kept as " +
                    keptRefusedFile_ + "; the game goes on with the default profile");
        return;
    }
    const std::time_t now = currentTime();
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = std::string(kRefusedPrefix) + stamp;
    for (int n = 2; eng::FileUtils::isFileExistOnDisk((dir / name).string()); ++n)
        name = std::string(kRefusedPrefix) + stamp + "-" + std::to_string(n);
    const std::string copy = (dir / name).string();
    if (!eng::FileUtils::getInstance()->writeStringToFile(bytes, copy)) {
        keptRefusedFile_.clear();
        consoleLine("the save file " + getDataPath() + " is refused (" + reason + ") and could not be kept as " +
                    copy + "; the game goes on with the default profile");
        return;
    }
    keptRefusedFile_ = copy;
    kept.push_back(copy);
    std::sort(kept.begin(), kept.end());
    for (std::size_t i = 0; i + kKeptRefusedFiles < kept.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove(kept[i], ec);
    }
    consoleLine("the save file " + getDataPath() + " is refused (" + reason + "); it is kept as " + copy +
                "; the game goes on with the default profile");
}

bool SaveManager::save(const UserData& profile) {
    const std::string bytes = encode(profile);
    const std::string path = getDataPath();
    auto* files = eng::FileUtils::getInstance();
    const std::string& dir = files->getWritablePath();
    if (!dir.empty() && !eng::FileUtils::isDirectoryExist(dir)) eng::FileUtils::createDirectory(dir);
    const bool ok = files->writeStringToFile(bytes, path);
    // The file on disk is untouched by a failed save; the profile in memory
    // is whole, and the next lasting change saves it again.
    if (!ok) {
        if (failedSaves_++ == 0)
            consoleLine("cannot save the profile to " + path + " (read-only or full disk?); the previous file is kept and the game tries again at the next change");
        // Only a running game has listeners; a tool saving without one has none.
        if (eng::Director* director = eng::Director::peekInstance())
            director->getEventDispatcher()->dispatchCustomEvent(kSaveFailedEvent);
    } else if (failedSaves_ > 0) {
        consoleLine("the profile is saved again, after " + std::to_string(failedSaves_) + " failed " +
                    (failedSaves_ == 1 ? "save" : "saves"));
        failedSaves_ = 0;
        if (eng::Director* director = eng::Director::peekInstance())
            director->getEventDispatcher()->dispatchCustomEvent(kSaveRecoveredEvent);
    }
    return ok;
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

// The reader of the document. The XML parser builds its tree without
// recursion, and the members are looked up by name among the children of
// the profile node: an unknown child is stepped over, a member that stands
// out of place is still read, and a member the file lacks keeps its value.
// Values are read strictly; anything the writer never writes (a word for a
// number, a number out of range, a record without one of its fields) makes
// the whole document broken, so that the profile in play is not half replaced.
struct BrokenDocument {};

// The profile is six levels deep; a deeper document was not written by the
// game (and a tree that deep is refused before anything walks it).
constexpr int kMaxNesting = 64;

bool nestingWithinLimit(pugi::xml_node root) {
    int depth = 0;
    pugi::xml_node n = root;
    for (;;) {
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            if (++depth > kMaxNesting) return false;
            continue;
        }
        while (!n.next_sibling()) {
            if (n == root) return true;
            n = n.parent();
            --depth;
        }
        if (n == root) return true;
        n = n.next_sibling();
    }
}

pugi::xml_node firstElement(pugi::xml_node parent) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return n;
    return {};
}

pugi::xml_node required(pugi::xml_node parent, const char* name) {
    pugi::xml_node n = parent.child(name);
    if (!n) throw BrokenDocument{};
    return n;
}

template <class T>
T number(pugi::xml_node n) {
    const std::string_view text = n.child_value();
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) throw BrokenDocument{};
    return value;
}

void read(pugi::xml_node n, bool& v) {
    const std::string_view text = n.child_value();
    if (text == "true")
        v = true;
    else if (text == "false")
        v = false;
    else
        throw BrokenDocument{};
}
void read(pugi::xml_node n, std::int32_t& v) { v = number<std::int32_t>(n); }
void read(pugi::xml_node n, std::int64_t& v) { v = number<std::int64_t>(n); }
void read(pugi::xml_node n, EncryptValue& v) { v.set(number<std::int32_t>(n)); }
void read(pugi::xml_node n, std::string& v) { v = n.child_value(); }
void read(pugi::xml_node n, LevelResult& r) {
    read(required(n, "star"), r.star);
    read(required(n, "score"), r.score);
}
void read(pugi::xml_node n, GiftBagData& g) { read(required(n, "type_"), g.type_); }
void read(pugi::xml_node n, GiftBagPaymentInfo& p) {
    read(required(n, "day"), p.day);
    read(required(n, "count"), p.count);
}
void read(pugi::xml_node n, PendingPayment& p) {
    read(required(n, "goods"), p.goods);
    read(required(n, "channel"), p.channel);
}
template <class V>
void read(pugi::xml_node n, std::map<std::int32_t, V>& m);
void read(pugi::xml_node n, LevelFailInfo& f) {
    read(required(n, "day"), f.day);
    read(required(n, "retMap"), f.retMap);
}

// A list is every child element in order, whatever its name.
template <class T>
void read(pugi::xml_node n, std::vector<T>& list) {
    std::vector<T> out;
    for (pugi::xml_node e = firstElement(n); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        T value{};
        read(e, value);
        out.push_back(value);
    }
    list = std::move(out);
}

// Each entry holds "key" and "value"; of two entries with one key the first counts.
template <class V>
void read(pugi::xml_node n, std::map<std::int32_t, V>& m) {
    std::map<std::int32_t, V> out;
    for (pugi::xml_node e = firstElement(n); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        std::int32_t key = 0;
        V value{};
        read(required(e, "key"), key);
        read(required(e, "value"), value);
        out.emplace(key, std::move(value));
    }
    m = std::move(out);
}

static_assert(std::is_same_v<std::time_t, std::int64_t>);  // times are read as 64-bit numbers

}  // namespace

bool SaveManager::readDocument(std::string_view document, UserData& into) {
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | pugi::parse_trim_pcdata;
    if (!doc.load_buffer(document.data(), document.size(), options, pugi::encoding_utf8)) return false;
    const pugi::xml_node root = doc.child("cereal");
    const pugi::xml_node node = firstElement(root);
    if (!node || !nestingWithinLimit(root)) return false;
    // Read into a copy so that a document that breaks off half way changes nothing.
    UserData loaded = into;
    try {
        (void)number<std::uint32_t>(required(node, "cereal_class_version"));
        loaded.visitMembers([&node](const char* name, auto& member) {
            if (pugi::xml_node n = node.child(name)) read(n, member);
        });
    } catch (const BrokenDocument&) {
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

#pragma once
// Writes the whole profile to "user.dat" in the writable directory and reads
// it back at start-up. The file is the profile as an XML document, scrambled
// with the save key and followed by a digest that shows the game wrote it.
//
// A save never leaves a cut file behind: the new file is written beside the
// old one, flushed to disk and renamed over it, so a crash or power loss at
// any moment leaves either the previous profile or the new one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace larder {

class UserData;

class SaveManager {
public:
    enum class LoadResult {
        Loaded,       // the file's members replaced the profile's
        NoFile,       // nothing to read; the profile is unchanged
        BadDigest,    // cut, edited or foreign bytes; the profile is unchanged
        BadDocument,  // the digest holds but the document does not read; unchanged
    };

    static SaveManager* getInstance();

    std::string getDataPath() const;
    bool isExistDataFile() const;

    // Loads the file when there is one, else writes the default profile.
    void init();
    LoadResult load();  // into UserData::getInstance()
    bool save();        // UserData::getInstance(); false when the file could not be written
    // A refused file (BadDigest, BadDocument) is kept beside as
    // "user.dat.bad-<time>" (the newest kKeptRefusedFiles of them), and the
    // console says so.
    LoadResult load(UserData& into);
    // A failed save leaves the previous file as it was; the console says so
    // at the first failure, and every failure sends kSaveFailedEvent.
    bool save(const UserData& profile);

    static constexpr const char* kSaveFailedEvent = "ev_save_failed";
    static constexpr const char* kSaveRecoveredEvent = "ev_save_recovered";  // a save worked after failures
    static constexpr int kKeptRefusedFiles = 3;
    // Saves that failed since the last one that worked (for the settings panel).
    int failedSaves() const { return failedSaves_; }
    // The copy the last refused load kept ("" when none could be made).
    const std::string& keptRefusedFile() const { return keptRefusedFile_; }

    // The bytes of the file for a profile, and the reverse. decode leaves the
    // profile as it was unless it returns Loaded.
    std::string encode(const UserData& profile) const;
    LoadResult decode(std::string_view fileBytes, UserData& into) const;

    // The bare document (no scrambling, no digest) and its reader.
    static std::string writeDocument(const UserData& profile);
    static bool readDocument(std::string_view document, UserData& into);

    // XOR with the save key, byte i with key[i mod 20]; its own inverse.
    static void encrypt(char* buffer, unsigned long length);
    // The 32 lowercase hexadecimal digits that follow a scrambled body.
    static std::string digestOf(std::string_view scrambledBody);

    // With scrambling off the file is the bare document (debugging only).
    void setScrambled(bool on) { scrambled_ = on; }
    bool isScrambled() const { return scrambled_; }

private:
    void keepRefusedFile(const std::string& bytes, LoadResult why);

    bool scrambled_ = true;
    int failedSaves_ = 0;
    std::string keptRefusedFile_;
};

}  // namespace larder

/*
 * Runs a key store against real files in a temporary directory and checks what survives on disk,
 * who may read it and what reaches the log. The shared path lies in folders that a test either
 * leaves for the store to create or makes itself to plant a file first. Modes are read back with
 * stat. Where loading matters, a LogCapture is opened before the store is constructed, because
 * reading the file happens in the constructor.
 */
#include "Frameworks/security/KeyStore.h"

#include "Frameworks/foundation/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

using foundation::LogCapture;
using quorva::test::TemporaryDirectory;
using security::KeyStore;

constexpr const char* kSpeechKey = "AbCdEfGh-1234-5678-ijkl-MNOPQRSTUVWXYZ0";

// Keeps only the permission bits, so the result compares directly with octal values such as 0600.
// A failed stat fails the test, and as info starts zeroed the mode then reads as 0.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Owner-only must not depend on the caller's umask being strict.
class PermissiveUmask {
public:
    // umask(0) clears the mask and returns the old one in a single call. The mask belongs to the
    // whole process, so the destructor has to put it back for later tests.
    PermissiveUmask() : saved_(::umask(0)) {}
    ~PermissiveUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

class KeyStoreTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    // Must stay declared after folder, whose file() it calls: members are initialized in
    // declaration order.
    std::string path = folder.file("config/quorva/keystore.json");
};

TEST_F(KeyStoreTest, SecretsPersistInAnOwnerOnlyFile) {
    // With the mask at 0 a plainly created file would come out as 0666 and a folder as 0777, so
    // the 0600 and 0700 below have to come from the store itself.
    PermissiveUmask umask;
    {
        KeyStore store(path);
        EXPECT_EQ(store.secretForItem("kSpeechServiceKey"), std::nullopt);
        ASSERT_TRUE(store.setSecret("kSpeechServiceKey", kSpeechKey));
        ASSERT_TRUE(store.setSecret("access_token", "EAAB-token"));
        // A second write under the same name replaces the first.
        ASSERT_TRUE(store.setSecret("access_token", "EAAB-newer"));
    }
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder.file("config/quorva")), 0700u);

    // The first store is gone, so this one must get its values from the file.
    KeyStore reopened(path);
    EXPECT_EQ(reopened.secretForItem("kSpeechServiceKey"), kSpeechKey);
    EXPECT_EQ(reopened.secretForItem("access_token"), "EAAB-newer");

    ASSERT_TRUE(reopened.removeSecret("access_token"));
    // Removing a name that was never stored counts as success.
    EXPECT_TRUE(reopened.removeSecret("never-stored"));
    EXPECT_EQ(KeyStore(path).secretForItem("access_token"), std::nullopt);
    // Checked again because a removal changes the file too and must not loosen its mode.
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(KeyStoreTest, AFileOpenToOthersIsClosedUp) {
    std::filesystem::create_directories(folder.file("config/quorva"));
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(path) << "{\"access_token\": \"EAAB-token\"}";
    ::chmod(path.c_str(), 0644);

    LogCapture capture;
    // Constructing the store is enough to tighten 0644 to 0600; no write is needed, and the
    // contents stay readable.
    KeyStore store(path);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(store.secretForItem("access_token"), "EAAB-token");
    EXPECT_FALSE(capture.contains("EAAB-token"));
}

TEST_F(KeyStoreTest, SecretsNeverReachTheLog) {
    std::filesystem::create_directories(folder.file("config/quorva"));
    // Only the closing brace is missing, so the file does not parse although it holds the whole
    // key. A log line quoting the bad input would give the key away.
    std::ofstream(path) << "{\"kSpeechServiceKey\": \"" << kSpeechKey << "\"";  // cut short

    LogCapture capture;
    KeyStore store(path);
    EXPECT_EQ(store.secretForItem("kSpeechServiceKey"), std::nullopt);
    store.setSecret("kSpeechServiceKey", kSpeechKey);
    store.removeSecret("kSpeechServiceKey");
    // The path runs through keystore.json as if it were a folder, so saving there has to fail and
    // be logged.
    KeyStore blocked(folder.file("config/quorva/keystore.json/inside"));
    EXPECT_FALSE(blocked.setSecret("kSpeechServiceKey", kSpeechKey));

    EXPECT_TRUE(capture.contains("could not be read"));
    EXPECT_TRUE(capture.contains("key store not saved"));
    EXPECT_FALSE(capture.contains(kSpeechKey)) << capture.text();
}

TEST_F(KeyStoreTest, AFailedSaveKeepsThePreviousContents) {
    std::filesystem::create_directories(folder.file("blocker"));
    std::ofstream(folder.file("blocker/file")) << "x";
    // blocker/file is a regular file, so no folder of that name can be made and the save fails.
    KeyStore store(folder.file("blocker/file/keystore.json"));
    LogCapture capture;
    EXPECT_FALSE(store.setSecret("access_token", "EAAB-token"));
    // The refused value is not kept in memory either; the store answers as it did before the call.
    EXPECT_EQ(store.secretForItem("access_token"), std::nullopt);
}

TEST_F(KeyStoreTest, CorruptFileIsSetAsideOwnerOnly) {
    std::filesystem::create_directories(folder.file("config/quorva"));
    std::ofstream(path) << "not json";
    ::chmod(path.c_str(), 0600);
    LogCapture capture;
    KeyStore store(path);
    ASSERT_TRUE(store.setSecret("access_token", "EAAB-token"));

    int asideCopies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("config/quorva"))) {
        // rfind with position 0 matches only at the start of the name, so this is a prefix test.
        // It skips the newly saved keystore.json and leaves the rest of the set-aside name open.
        if (entry.path().filename().string().rfind("keystore.json.corrupt-", 0) != 0) continue;
        ++asideCopies;
        EXPECT_EQ(modeOf(entry.path()), 0600u);
    }
    EXPECT_EQ(asideCopies, 1);
}

}  // namespace

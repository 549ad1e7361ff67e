#pragma once

#include <string>

// The do-not-back-up mark of a file: the extended attribute
// "com.apple.MobileBackup" holding the single byte 1 keeps the file out of
// the device's backups (on Linux in the user attribute namespace). False when
// the file system refuses.
bool SetNoBackupFlag(const std::string& path);
bool ResetNoBackupFlag(const std::string& path);
bool HasNoBackupFlag(const std::string& path);

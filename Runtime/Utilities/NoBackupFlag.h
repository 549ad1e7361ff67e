#pragma once

#include <string>

// The do-not-back-up mark of a file: the extended attribute
// "com.apple.MobileBackup" holding the single byte 1 keeps the file out of
// the device's backups (on Linux in the user attribute namespace). Setting
// and resetting give the system call's result: 0, or -1 when the file is
// missing or its file system refuses.
int SetNoBackupFlag(const std::string& path);
int ResetNoBackupFlag(const std::string& path);
bool HasNoBackupFlag(const std::string& path);

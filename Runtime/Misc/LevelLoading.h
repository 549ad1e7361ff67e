#pragma once

#include <string>
#include <vector>

class Object;

// The loaded level and the objects that survive level changes.
void ResetLoadedLevelState(int levelIndex);
int GetLoadedLevelIndex();
// The build-settings name of the loaded level.
std::string GetLoadedLevelName();
int GetLevelCount();
bool IsLoadingLevel();
// Keeps the object (0 for null) across single level loads.
void DontDestroyOnLoad(Object* object);
// Objects scripts create while the world plays survive level changes.
void RegisterRuntimeCreatedObject(Object* object);

// Whether a streamed level "BuildPlayer-<name>" is available.
bool CanStreamedLevelBeLoaded(const std::string& name);
// A level of the build, or else a streamed one, by name.
bool CanStreamedLevelBeLoadedByName(const std::string& name);
// Every level of the build is in the player's data: 1 for any of them, 0 otherwise.
float GetStreamProgressForLevel(int index);
// Index -1 looks the level up by name. False (logged) when the level is
// neither streamed nor a file of the build.
bool GetLevelPathAndSharedAssets(const std::string& name, int index, std::string& levelPath,
                                 std::string& sharedAssetsPath, int& outIndex);

// The main-thread halves of the level loads, by load mode.
void LoadLevelIntegrate(int levelIndex, const std::string& levelPath, const std::vector<int>& levelManagers);
void LoadLevelAdditiveIntegrate(const std::string& levelPath, const std::vector<int>& levelObjects);
void LoadFirstLevelIntegrate(const std::vector<int>& levelManagers);
// Once after start-up: the main data's level, waited for.
void LoadFirstLevel();

// Awakes what the loading thread read and closes the level's file.
void AwakeAndCloseLoadedFile(const std::string& path);
// Every scene object but the kept ones, and the level managers.
void DestroyWorld();

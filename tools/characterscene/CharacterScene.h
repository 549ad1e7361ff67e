#pragma once

#include <string>
#include <vector>

// The character's scene, made by the engine's own objects: a camera whose
// clear colour is the overlay page's backdrop, a directional light and
// "Arvie": one skinned mesh of boxes on bones (body, head, arms), each box
// with a diffuse material of its colour, an Animation with one looping clip
// per name and the character script.

// Where the camera stands and what it sees, and the box the character fills
// at rest, in world space: what a picture of the scene can be checked against.
struct CharacterSceneLayout
{
    float cameraPosition[3] = {0.0f, 0.5f, -5.5f};
    // Vertical, in degrees; the camera looks along +z.
    float fieldOfView = 60.0f;
    float characterMin[3] = {0.0f, 0.0f, 0.0f};
    float characterMax[3] = {0.0f, 0.0f, 0.0f};
    // A box no pose of the clips leaves: the arms swing out by up to their
    // length, the head turns and the body leans.
    float reachMin[3] = {0.0f, 0.0f, 0.0f};
    float reachMax[3] = {0.0f, 0.0f, 0.0f};
};

// Writes the data folder: "mainData" with the global managers (portrait, a
// 32-bit display buffer, no accelerometer, the engine and script assemblies)
// and the scene as its level, with the shared-assets files and the built-in
// resources; clipNames are the Animation's clips, the first playing at start.
// The engine must be running. False when a file cannot be written.
bool WriteCharacterDataFolder(const std::string& folder, const std::vector<std::string>& clipNames,
                              CharacterSceneLayout& layout);

// "camera X Y Z fov DEGREES", "box MINX MINY MINZ MAXX MAXY MAXZ" (at rest)
// and "reach ..." (every pose) lines.
std::string DescribeLayout(const CharacterSceneLayout& layout);

#pragma once

#include <string>

class AssetBundle;
class MirunWebStream;

// Makes the bundle of a finished web stream (main thread): registers its
// files with the persistent manager and finds its AssetBundle object, or makes
// an empty one. A stream yields one bundle; asking again returns it. Null
// (with the error logged) when the stream is not a bundle, its files clash
// with loaded ones or it was built against other classes.
AssetBundle* LoadAssetBundleFromStream(MirunWebStream* stream, const std::string& name);

// Logs every class whose serialization hash differs from this build's as a
// warning; true when all match (a hash this build does not know passes).
bool CheckClassCompatibility(AssetBundle& bundle);

// Fills the loading code's bundle hooks; installed with the class.
void InstallAssetBundleHooks();
void RemoveAssetBundleHooks();

#pragma once

#include <string>

class AssetBundle;

// Opens an uncompressed ("MirunRaw") bundle file in place: its files are
// read straight from it at their offsets. Null (with the error logged, except
// for a file that cannot be opened) when it is no such bundle, is truncated,
// or its files clash with loaded ones.
AssetBundle* CreateAssetBundleFromFile(const std::string& path);

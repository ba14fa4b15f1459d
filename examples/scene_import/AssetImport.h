#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ImportedAssembly.h"

class AssetGeometry;
struct aiScene;

// Reads the asset file at `path` with the Open Asset Import Library (every
// format it reads) and builds its rep tree into `assembly`, which must be
// empty. Cameras, lights and animations are ignored.
//
// False, with the reason in `error`, when the file cannot be opened (the
// system's reason, checked before the library runs), when the library cannot
// read it, when it had to drop faces whose vertex indices lie outside their
// mesh, or when the asset's nodes do not form a tree (a node reached twice,
// a missing node or mesh): no rep tree is built then, so none can be cyclic.
// The library's other warnings and errors, about parts that it repaired or
// left out, go to `messages`; the error that `error` gives is not repeated
// there. `progress`, where given, hears how far the library is, from 0 to 1.
// `geometry`, where given, keeps the library's scene and the part each rep
// was made from, for an export.
bool ImportAsset(const std::string& path, ImportedAssembly& assembly, std::string& error,
                 std::vector<std::string>& messages,
                 const std::function<void(double)>& progress = nullptr,
                 AssetGeometry* geometry = nullptr);

// The rep tree of a scene the library has read, as ImportAsset builds it;
// false, with the reason in `error` and `assembly` left empty, when the
// scene's nodes are not a tree or a node names a mesh the scene lacks.
// `geometry`, where given, records the part of the scene each rep was made
// from.
bool BuildAssembly(const aiScene& scene, ImportedAssembly& assembly, std::string& error,
                   AssetGeometry* geometry = nullptr);

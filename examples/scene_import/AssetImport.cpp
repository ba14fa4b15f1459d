#include "AssetImport.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/ProgressHandler.hpp>
#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "AssetGeometry.h"
#include "KEL3DBagRep.h"
#include "KELSurfacicRep.h"

namespace {

// Collects what the library logs as warnings and errors during one import.
class MessageCollector : public Assimp::LogStream {
 public:
  explicit MessageCollector(std::vector<std::string>& messages) : _Messages(messages) {}
  void write(const char* message) override {
    // The logger writes "Warn,  T0: text" or "Error, T0: text".
    std::string text(message);
    const size_t prefix = text.find(": ");
    if (prefix != std::string::npos && text.compare(0, 4, "Warn") == 0)
      text = "warning: " + text.substr(prefix + 2);
    else if (prefix != std::string::npos && text.compare(0, 5, "Error") == 0)
      text = "error: " + text.substr(prefix + 2);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    _Messages.push_back(std::move(text));
  }

 private:
  std::vector<std::string>& _Messages;
};

// The library's logger is process-wide; it lives for one import.
class ImportLog {
 public:
  explicit ImportLog(std::vector<std::string>& messages) {
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    // The logger owns the stream from here and deletes it when killed.
    Assimp::DefaultLogger::get()->attachStream(new MessageCollector(messages),
                                               Assimp::Logger::Warn | Assimp::Logger::Err);
  }
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;
  ~ImportLog() { Assimp::DefaultLogger::kill(); }
};

// Passes the library's progress on; the importer owns and deletes it.
class ProgressRelay : public Assimp::ProgressHandler {
 public:
  explicit ProgressRelay(const std::function<void(double)>& progress) : _Progress(progress) {}
  bool Update(float done) override {
    if (done >= 0) _Progress(std::min(1.0, static_cast<double>(done)));
    return true;  // go on
  }

 private:
  std::function<void(double)> _Progress;
};

std::string NameOr(const aiString& name, const char* kind, unsigned int index) {
  if (name.length > 0) return name.C_Str();
  return std::string(kind) + "#" + std::to_string(index);
}

// The rep tree of the scene's nodes, fathers first.
class AssemblyBuilder {
 public:
  AssemblyBuilder(const aiScene& scene, ImportedAssembly& assembly, AssetGeometry* geometry)
      : _Scene(scene), _Assembly(assembly), _Geometry(geometry) {}

  bool Build(std::string& error) {
    if (!_Scene.mRootNode) return Fail(error, "the asset has no root node");
    std::vector<std::string> materials;
    for (unsigned int m = 0; m < _Scene.mNumMaterials; ++m)
      materials.push_back(NameOr(_Scene.mMaterials[m]->GetName(), "material", m));
    _Assembly.SetMaterialNames(std::move(materials));

    // Depth first, children in order: a node's bag is made and linked to its
    // father's when the node is reached, its meshes before its child nodes.
    std::vector<std::pair<const aiNode*, KELRep*>> pending = {{_Scene.mRootNode, nullptr}};
    _Seen.insert(_Scene.mRootNode);
    while (!pending.empty()) {
      const auto [node, father] = pending.back();
      pending.pop_back();
      KELRep* bag = NodeRep(*node);
      if (!bag) return Fail(error, "no storage for a rep");
      if (_Geometry) _Geometry->RecordNode(*bag, *node);
      if (father) father->AddChild(bag);
      for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
        KELRep* mesh = MeshRep(node->mMeshes[i], error);
        if (!mesh) return false;
        bag->AddChild(mesh);
      }
      for (unsigned int i = node->mNumChildren; i-- > 0;) {
        const aiNode* child = node->mChildren[i];
        if (!child)
          return Fail(error,
                      "node '" + std::string(node->mName.C_Str()) + "' lists a missing child");
        if (!_Seen.insert(child).second)
          return Fail(error, "the asset's nodes are not a tree: node '" +
                                 std::string(child->mName.C_Str()) + "' is reached twice");
        pending.push_back({child, bag});
      }
    }
    _Assembly.CountOccurrences();
    return true;
  }

 private:
  static bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
  }

  KELRep* NodeRep(const aiNode& node) {
    KELRep* rep = new KEL3DBagRep;
    if (rep)
      _Assembly.AddPart(rep, ImportedAssembly::PartKind::Node, NameOr(node.mName, "node", _Nodes),
                        0, -1);
    ++_Nodes;
    return rep;
  }

  KELRep* MeshRep(unsigned int index, std::string& error) {
    if (index >= _Scene.mNumMeshes || !_Scene.mMeshes[index]) {
      Fail(error, "a node references mesh " + std::to_string(index) + " of " +
                      std::to_string(_Scene.mNumMeshes));
      return nullptr;
    }
    KELRep*& rep = _Meshes[index];
    if (rep) return rep;
    const aiMesh& mesh = *_Scene.mMeshes[index];
    rep = new KELSurfacicRep;
    if (!rep) {
      Fail(error, "no storage for a rep");
      return nullptr;
    }
    rep->GetStickerSource().SetFaceCount(static_cast<int>(mesh.mNumFaces));
    if (_Geometry) _Geometry->RecordMesh(*rep, index);
    _Assembly.AddPart(rep, ImportedAssembly::PartKind::Mesh, NameOr(mesh.mName, "mesh", index),
                      static_cast<int>(mesh.mNumFaces), static_cast<int>(mesh.mMaterialIndex));
    return rep;
  }

  const aiScene& _Scene;
  ImportedAssembly& _Assembly;
  AssetGeometry* _Geometry;
  std::unordered_set<const aiNode*> _Seen;
  std::unordered_map<unsigned int, KELRep*> _Meshes;  // held by the assembly
  unsigned int _Nodes = 0;
};

// Why the file cannot be read, as the system says it; empty where it can.
// The library gives one message for every such file ("Unable to open file")
// and takes a directory for a file of no known format.
std::string Unreadable(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::strerror(errno);
  struct stat status {};
  const bool directory = fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
  close(descriptor);
  return directory ? std::strerror(EISDIR) : "";
}

}  // namespace

bool ImportAsset(const std::string& path, ImportedAssembly& assembly, std::string& error,
                 std::vector<std::string>& messages, const std::function<void(double)>& progress,
                 AssetGeometry* geometry) {
  error = Unreadable(path);
  if (!error.empty()) return false;
  Assimp::Importer importer;
  if (progress) importer.SetProgressHandler(new ProgressRelay(progress));
  const aiScene* scene = nullptr;
  {
    const ImportLog log(messages);
    scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
  }
  if (!scene) {
    error = importer.GetErrorString();
    // What the library says when an allocation above the host's cap failed.
    // The library logs the error it fails with as well.
    messages.erase(std::remove(messages.begin(), messages.end(), "error: " + error),
                   messages.end());
    if (error == std::bad_alloc().what())
      error = "the file asks for more memory than one allocation may take; its sizes are corrupt";
    return false;
  }
  // The glTF reader drops such faces and goes on; the file is broken all the same.
  for (const std::string& message : messages)
    if (message.find("out-of-range") != std::string::npos) {
      error = "faces with vertex indices outside their mesh (" + message + ")";
      return false;
    }
  if (!BuildAssembly(*scene, assembly, error, geometry)) return false;
  if (geometry) geometry->Keep(importer.GetOrphanedScene(), path);
  return true;
}

bool BuildAssembly(const aiScene& scene, ImportedAssembly& assembly, std::string& error,
                   AssetGeometry* geometry) {
  if (AssemblyBuilder(scene, assembly, geometry).Build(error)) return true;
  assembly.Clear();
  return false;
}

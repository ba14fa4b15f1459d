// Stands in for the library's exporter in a test build of the host: it
// crashes as an exporter that dereferences garbage does, so that the test
// sees the host survive it.
#include <assimp/Exporter.hpp>
#include <csignal>

const aiExportDataBlob* Assimp::Exporter::ExportToBlob(const aiScene*, const char*, unsigned int,
                                                       const ExportProperties*) {
  std::raise(SIGSEGV);
  return nullptr;
}

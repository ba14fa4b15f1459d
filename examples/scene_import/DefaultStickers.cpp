#include "DefaultStickers.h"

std::vector<StickerRound> DefaultStickerRounds(const ImportedAssembly& assembly,
                                               const std::string& sceneName,
                                               std::string& secondRound) {
  std::vector<StickerRound> rounds(2);
  if (assembly.Empty()) return rounds;
  const std::vector<std::string>& materials = assembly.MaterialNames();
  auto materialSticker = [&](const ImportedAssembly::Part& part) {
    const bool known = part.material >= 0 && part.material < static_cast<int>(materials.size());
    return "material:" + (known ? materials[part.material] : std::string("none"));
  };

  rounds[0].push_back({&assembly.Root(), -1, {"scene:" + sceneName}});
  const ImportedAssembly::Part* mostUsed = nullptr;
  for (const ImportedAssembly::Part& part : assembly.Parts()) {
    if (part.kind != ImportedAssembly::PartKind::Mesh) continue;
    rounds[0].push_back({part.rep, -1, {materialSticker(part)}});
    if (!mostUsed || part.occurrences > mostUsed->occurrences) mostUsed = &part;
  }
  if (!mostUsed) {
    secondRound = "the scene has no mesh: nothing changes";
    return rounds;
  }
  rounds[1].push_back({mostUsed->rep, -1, {materialSticker(*mostUsed), "changed"}});
  if (mostUsed->faces > 0) rounds[1].push_back({mostUsed->rep, 0, {"marked"}});
  secondRound = "mesh '" + mostUsed->name + "', the most used (" +
                std::to_string(mostUsed->occurrences) + " occurrences), gains \"changed\"" +
                (mostUsed->faces > 0 ? " and \"marked\" on face 0" : "");
  return rounds;
}

/*
 * Builds the stickers for a scene that brings no sticker file, in two rounds taken from the
 * assembly's parts. Every change goes into one shared text, and the schedule keeps offsets into
 * it. The parts' occurrences must be counted beforehand, because they pick the mesh of the second
 * round.
 */
#include "DefaultStickers.h"

#include "Counted.h"

namespace {

// Appends the change's stickers, a line each, to the schedule's text.
void AddChange(StickerSchedule& schedule, size_t round, KELRep* rep, int face,
               const std::string& stickers) {
  // Taken before the append, so the range begins where the new text will and leaves out its
  // closing newline. After "scene:Car" and its newline, "material:Red" gets begin 10 and length
  // 12.
  const TextRange range{static_cast<std::uint32_t>(schedule.text.size()),
                        static_cast<std::uint32_t>(stickers.size())};
  schedule.text += stickers + "\n";
  schedule.rounds[round].changes.push_back({rep, face, range});
}

}  // namespace

StickerSchedule DefaultStickerRounds(const ImportedAssembly& assembly, const std::string& sceneName,
                                     std::string& secondRound) {
  StickerSchedule schedule;
  schedule.separators = "\n";  // names may hold spaces
  schedule.rounds.resize(2);
  // Root() needs a first part; without one, both rounds stay empty and `secondRound` is left as it
  // was.
  if (assembly.Empty()) return schedule;
  const std::vector<std::string>& materials = assembly.MaterialNames();
  auto materialSticker = [&](const ImportedAssembly::Part& part) {
    // An index below zero or past the list gives "material:none".
    const bool known = part.material >= 0 && part.material < static_cast<int>(materials.size());
    return "material:" + (known ? materials[part.material] : std::string("none"));
  };

  AddChange(schedule, 0, &assembly.Root(), -1, "scene:" + sceneName);
  const ImportedAssembly::Part* mostUsed = nullptr;
  for (const ImportedAssembly::Part& part : assembly.Parts()) {
    if (part.kind != ImportedAssembly::PartKind::Mesh) continue;
    AddChange(schedule, 0, part.rep, -1, materialSticker(part));
    // Strictly greater, so the earliest mesh wins a tie.
    if (!mostUsed || part.occurrences > mostUsed->occurrences) mostUsed = &part;
  }
  if (!mostUsed) {
    secondRound = "the scene has no mesh: nothing changes";
    return schedule;
  }
  AddChange(schedule, 1, mostUsed->rep, -1, materialSticker(*mostUsed) + "\nchanged");
  if (mostUsed->faces > 0) AddChange(schedule, 1, mostUsed->rep, 0, "marked");
  secondRound = "mesh '" + mostUsed->name + "', the most used (" +
                Counted(mostUsed->occurrences, "occurrence", "occurrences") +
                "), gains \"changed\"" + (mostUsed->faces > 0 ? " and \"marked\" on face 0" : "");
  return schedule;
}

/*
 * Turns each kind of arena source into the bytes a build writes: editor lines and the filled
 * template both pass through arenaFileBytes, while a file to pack is read through the FileSystem.
 */
#include "makepk3/ArenaSource.h"

#include "resources/ArenaTemplate.h"

namespace {

struct BytesOf {
  const FileSystem& files;

  std::string operator()(const ArenaEditorText& editor) const {
    return arenaFileBytes(arenaScriptFromEditor(editor.lines));
  }
  std::string operator()(const ArenaFileToPack& file) const { return files.readAll(file.path); }
  std::string operator()(const ArenaFields& fields) const {
    return arenaFileBytes(composeArenaScript(arenaTemplate(), fields));
  }
};

}  // namespace

std::string arenaBytes(const ArenaSource& source, const FileSystem& files) {
  return std::visit(BytesOf{files}, source);
}

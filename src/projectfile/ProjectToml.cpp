/*
 * Turns a Project into TOML text and back, and reads and writes the game settings file with the
 * same pieces. Reading runs parsedToml (shape limits first, then toml++, its errors put in plain
 * words), then checkVersion, then a TomlReader that takes each key with its type checked and falls
 * back to the window's start-up values; unknown keys are collected, not refused. Writing checks
 * that every text is UTF-8, builds a table whose file paths are relative to the project's folder
 * when they lie inside it, and keeps the formatted text only if it parses back to the same table.
 */
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "ProjectPaths.h"
#include "TomlErrorWords.h"
#include "TomlShape.h"
#include "inputs/WorkName.h"
#include "projectfile/ProjectFile.h"
#include "text/TextReplace.h"
#include "text/Utf8.h"

namespace {

// Files written from now on carry this; a larger one comes from a newer program.
constexpr std::int64_t kProjectVersion = 1;

// formatted() puts this before every project file; its lines are TOML comments, so reading passes
// over them.
const char* const kHeader =
    "# A Cratewright project: \"Open Project\" in the window loads it, and\n"
    "# cratewright-pack --project FILE builds from it.\n\n";

// The keys of each part of the file; "" is the top level.
struct Section {
  const char* name;
  // The top level has exactly six keys, which fixes the size; slots a section does not fill are
  // value-initialised to null.
  std::array<const char*, 6> keys;  // unused places are null
};
// Only these sections are walked for unknown keys: a table [extra] is reported as the top-level
// key "extra", and its own keys are not listed.
const Section kSections[] = {
    {"", {"version", "work_name", "files", "arena", "build", "game"}},
    {"files", {"map", "screenshot"}},
    {"arena", {"map_name", "map_description", "map_type", "script"}},
    {"build", {"level", "delete_duplicates", "pack_custom_files"}},
    {"game", {"program", "data", "arguments"}},
};

const char* const kSettingsHeader =
    "# Cratewright's settings: the game \"Test in game\" installs packages for\n"
    "# and starts, as \"Set the game…\" set it. arguments are added to the\n"
    "# game's command line after +devmap.\n\n";

std::string quoted(const std::string& path) {
  return '"' + path + '"';
}

// Where in the file a mistake is: "<file>" line <n>, column <c>.
std::string placeIn(const std::string& path, const toml::source_position& where) {
  // With no position from the parser, only the file is named.
  if (!where) return quoted(path);
  return quoted(path) + " line " + std::to_string(where.line) + ", column " + std::to_string(where.column);
}

bool isKnown(const Section& section, std::string_view key) {
  // Null slots never match, so a short section's empty places accept no key.
  return std::any_of(section.keys.begin(), section.keys.end(),
                     [&](const char* known) { return known != nullptr && key == known; });
}

// Reads the keys of one file, each checked for its type, and notes the ones
// it does not know.
class TomlReader {
 public:
  // Holds references only: the table and the path must outlive the reader, as they do in
  // parseProjectFile and parseGameSettings.
  TomlReader(const toml::table& root, const std::string& path) : root_(root), path_(path) {}

  const toml::node* find(const char* section, const char* key) const {
    // An absent section, or one that is no table, gives null, so each of its keys reads as absent;
    // unknownKeys and gameOf are where such a section is refused.
    const toml::table* table = *section == '\0' ? &root_ : root_[section].as_table();
    return table == nullptr ? nullptr : table->get(key);
  }

  template <class Value>
  std::optional<Value> get(const char* section, const char* key, const char* kind) const {
    const toml::node* node = find(section, key);
    if (node == nullptr) return std::nullopt;
    // A value of another TOML type gives null here and throws: level = "3" is text, not an
    // integer. An absent key is nothing, so the caller's default applies.
    if (const auto* value = node->as<Value>()) return value->get();
    throw mistake(*node, key, kind);
  }
  std::optional<std::string> text(const char* section, const char* key) const {
    return get<std::string>(section, key, "text in quotes");
  }

  // A key whose value is not what it must be, where it is.
  ProjectFileError mistake(const toml::node& node, const char* key, const char* kind) const {
    return ProjectFileError(placeIn(path_, node.source().begin) + ": " + key + " must be " + kind);
  }

  std::vector<std::string> unknownKeys() const {
    std::vector<std::string> unknown;
    for (const Section& section : kSections) {
      const toml::table* table = &root_;
      if (*section.name != '\0') {
        const toml::node* node = root_.get(section.name);
        if (node == nullptr) continue;
        table = node->as_table();
        // e.g. build = 3 stops the read here, before any value is taken.
        if (table == nullptr) throw mistake(*node, section.name, "a table");
      }
      for (const auto& [key, value] : *table) {
        if (!isKnown(section, key.str())) unknown.push_back(dotted(section.name, std::string(key.str()).c_str()));
      }
    }
    return unknown;
  }

  // dotted("build", "speed") gives "build.speed"; a top-level key stays bare.
  std::string dotted(const char* section, const char* key) const {
    return *section == '\0' ? std::string(key) : std::string(section) + "." + key;
  }

  const std::string& path() const { return path_; }

 private:
  const toml::table& root_;
  const std::string& path_;
};

void checkVersion(const TomlReader& reader) {
  // A version given as text throws "must be a whole number"; version = 2 is newer than this
  // program, and 0 or below is no version.
  const auto version = reader.get<std::int64_t>("", "version", "a whole number");
  if (!version) throw ProjectFileError(quoted(reader.path()) + " is no Cratewright project: it has no version");
  if (*version > kProjectVersion) {
    throw ProjectFileError(quoted(reader.path()) + " was saved by a newer Cratewright (project version " +
                           std::to_string(*version) + "; this one reads version " + std::to_string(kProjectVersion) +
                           ")");
  }
  if (*version < 1) {
    throw ProjectFileError(quoted(reader.path()) + ": version " + std::to_string(*version) + " is no project version");
  }
}

int levelOf(const TomlReader& reader) {
  constexpr const char* kLevels = "a number from 1 to 9";
  const auto level = reader.get<std::int64_t>("build", "level", kLevels);
  // An absent level keeps Project's start-up level.
  if (!level) return Project{}.level;
  // find cannot be null here: get has just returned a value for the same key.
  if (*level < 1 || *level > 9) throw reader.mistake(*reader.find("build", "level"), "level", kLevels);
  return static_cast<int>(*level);
}

std::string formatted(const toml::table& table, toml::format_flags flags) {
  std::ostringstream text;
  text << kHeader << toml::toml_formatter(table, flags) << '\n';
  return text.str();
}

using NamedTexts = std::vector<std::pair<const char*, const std::string*>>;

void requireUtf8(const NamedTexts& texts, const char* file) {
  for (const auto& [what, text] : texts) {
    if (!isValidUtf8(*text)) {
      throw ProjectFileError(std::string(what) + " is not UTF-8 text, which " + file + " cannot hold");
    }
  }
}

NamedTexts gameTexts(const GameSetup& game) {
  return {{"the game's program", &game.program},
          {"the game's data folder", &game.dataFolder},
          {"the game's arguments", &game.arguments}};
}

// Empty members are left out, so the table may be empty: the project then writes no [game], while
// the settings file writes an empty one.
toml::table gameTable(const GameSetup& game) {
  toml::table table;
  if (!game.program.empty()) table.insert("program", game.program);
  if (!game.dataFolder.empty()) table.insert("data", game.dataFolder);
  if (!game.arguments.empty()) table.insert("arguments", game.arguments);
  return table;
}

GameSetup gameOf(const TomlReader& reader) {
  // Without this, a game that is no table would read as no game at all, since find gives null for
  // its keys.
  if (const toml::node* node = reader.find("", "game"); node != nullptr && !node->is_table()) {
    throw reader.mistake(*node, "game", "a table");
  }
  return {.program = reader.text("game", "program").value_or(""),
          .dataFolder = reader.text("game", "data").value_or(""),
          .arguments = reader.text("game", "arguments").value_or("")};
}

toml::table parsedToml(std::string_view text, const std::string& path) {
  // The size and nesting limits are checked before toml++ sees the text, and their place is worded
  // as placeIn words a parser error.
  if (const auto problem = tomlShapeProblem(text)) {
    throw ProjectFileError(quoted(path) + " line " + std::to_string(problem->line) + ", column " +
                           std::to_string(problem->column) + ": " + problem->reason);
  }
  try {
    return toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    throw ProjectFileError(placeIn(path, error.source().begin) + ": " + plainTomlError(error.description()));
  }
}

}  // namespace

std::string projectFileText(const Project& project, const std::string& projectPath) {
  // The folder of the place the file will be saved at, so the same project saved elsewhere stores
  // different relative paths.
  const std::filesystem::path folder = projectFolder(projectPath);
  const NamedTexts texts = {
      {"the map path", &project.map},
      {"the screenshot path", &project.screenshot},
      {"the work name", &project.workName},
      {"Map name", &project.fields.mapname},
      {"Map Description", &project.fields.mapdes},
      {"Map type", &project.fields.gametype},
      {"the arena editor's text", &project.arenaText},
  };
  // Checked before the table is built: the TOML writer cannot hold text that is not UTF-8, and the
  // first such text is named in the error.
  requireUtf8(texts, "a project file");
  requireUtf8(gameTexts(project.game), "a project file");
  toml::table table{
      {"version", kProjectVersion},
      {"work_name", project.workName},
      {"files", toml::table{{"map", pathForProjectFile(project.map, folder)},
                            {"screenshot", pathForProjectFile(project.screenshot, folder)}}},
      {"arena", toml::table{{"map_name", project.fields.mapname},
                            {"map_description", project.fields.mapdes},
                            {"map_type", project.fields.gametype},
                            {"script", project.arenaText}}},
      {"build", toml::table{{"level", project.level},
                            {"delete_duplicates", project.deleteDuplicates},
                            {"pack_custom_files", project.packCustomFiles}}},
  };
  // Only a project that names its own game has the table.
  if (const toml::table game = gameTable(project.game); !game.empty()) table.insert("game", game);
  // The script reads best as a multi-line string, but the writer's multi-line
  // forms lose a leading line break or may meet their own closing quotes: what
  // does not read back the same is written with escapes instead.
  std::string text = formatted(table, toml::toml_formatter::default_flags);
  try {
    if (toml::parse(text) == table) return text;
  } catch (const toml::parse_error&) {
  }
  // With no flags the formatter writes no multi-line strings, so the script comes out on one line
  // with escapes.
  return formatted(table, toml::format_flags::none);
}

ProjectRead parseProjectFile(std::string_view text, const std::string& projectPath) {
  // Version first, so an older or newer file is refused before its keys are judged; unknownKeys
  // then also refuses a section that is no table.
  const toml::table root = parsedToml(text, projectPath);
  const TomlReader reader(root, projectPath);
  checkVersion(reader);
  ProjectRead read;
  read.unknownKeys = reader.unknownKeys();
  Project& project = read.project;
  const std::filesystem::path folder = projectFolder(projectPath);
  const auto fileNamed = [&](const char* key) {
    // An absent key gives "", which pathFromProjectFile returns unchanged: no file chosen. An
    // absolute stored path also passes as it stands.
    const std::string stored = reader.text("files", key).value_or("");
    std::optional<std::string> path = pathFromProjectFile(stored, folder);
    if (!path) {
      throw ProjectFileError(quoted(projectPath) + " names the " + key + " \"" + stored +
                             "\", which lies outside its folder; a project's relative paths stay inside it");
    }
    return std::move(*path);
  };
  project.map = fileNamed("map");
  project.screenshot = fileNamed("screenshot");
  // A hand-written project may leave the work name to the map, and the map
  // name to the work name, as picking the map would.
  project.workName = reader.text("", "work_name").value_or(project.map.empty() ? "" : workNameFromMapPath(project.map));
  project.fields.mapname =
      reader.text("arena", "map_name").value_or(project.workName.empty() ? project.fields.mapname : project.workName);
  project.fields.mapdes = reader.text("arena", "map_description").value_or(project.fields.mapdes);
  project.fields.gametype = reader.text("arena", "map_type").value_or(project.fields.gametype);
  // Saved on Windows, the script's lines may end in CR LF; the editor's end in LF.
  project.arenaText = replaceAll(reader.text("arena", "script").value_or(""), "\r\n", "\n");
  project.level = levelOf(reader);
  // Absent ticks stay unticked, as the window starts.
  project.deleteDuplicates = reader.get<bool>("build", "delete_duplicates", "true or false").value_or(false);
  project.packCustomFiles = reader.get<bool>("build", "pack_custom_files", "true or false").value_or(false);
  project.game = gameOf(reader);
  return read;
}

std::string gameSettingsText(const GameSetup& game) {
  // The settings file holds the game table alone, under its own header rather than the project's.
  requireUtf8(gameTexts(game), "a settings file");
  std::ostringstream text;
  text << kSettingsHeader << toml::toml_formatter(toml::table{{"game", gameTable(game)}}) << '\n';
  return text.str();
}

GameSetup parseGameSettings(std::string_view text, const std::string& path) {
  // No version check and no unknown-key scan: only the game table is read, and a game that is no
  // table still throws.
  const toml::table root = parsedToml(text, path);
  return gameOf(TomlReader(root, path));
}

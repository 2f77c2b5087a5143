/*
 * Parses shader scripts into the images and files each shader makes the game load, charging
 * everything kept against a budget shared by the scripts of one package or folder.
 * parseShaderScript uses ScriptTokens to read each name and its braced body, and keeps a stack of
 * open braces to track depth. Each directive goes with its same-line words to readShaderDirective
 * at depth one or to readStageDirective at depth two; deeper blocks are walked but read nothing.
 * The budget is lowered only once the whole script has parsed. readBefore and shaderKey give the
 * game's script order and shader-name matching.
 */
#include "formats/ShaderScript.h"

#include <algorithm>
#include <array>

#include "ScriptTokens.h"
#include "formats/AssetNames.h"
#include "formats/BadInput.h"
#include "text/NameKey.h"

namespace {

constexpr std::size_t kMaxAnimationFrames = 8;
constexpr std::array<std::string_view, 6> kSkySides{"_rt", "_bk", "_lf", "_ft", "_up", "_dn"};

// A directive's words: no directive reads more than the frames of an
// animation after its first, so only those are kept, and the rest counted.
constexpr std::size_t kKeptArguments = 1 + kMaxAnimationFrames;
// words keeps at most kKeptArguments of a directive's words, while count goes on counting them
// all, so animMap can report frames it did not keep.
struct Arguments {
  std::vector<std::string> words;
  std::size_t count = 0;
};

std::string lineText(int line) {
  return "line " + std::to_string(line);
}

// Stage images the game makes itself rather than loading.
bool isBuiltInImage(std::string_view name) {
  const std::string key = nameKey(name);
  // Matched on the nameKey form of the name, so any name starting with '*' is built in.
  return key.starts_with('*') || key == "$lightmap" || key == "$whiteimage" || key == "$deluxemap";
}

void readStageDirective(std::string_view directive, const Arguments& given, int line, ShaderDefinition& shader) {
  const std::vector<std::string>& arguments = given.words;
  const auto image = [&](const std::string& name, std::string what) {
    shader.references.push_back({ShaderReference::Kind::Image, name, line, std::move(what)});
  };
  const std::string key = nameKey(directive);
  if ((key == "map" || key == "clampmap") && !arguments.empty()) {
    if (!isBuiltInImage(arguments[0])) image(arguments[0], std::string(directive) + " " + arguments[0]);
  } else if (key == "animmap" && given.count > 1) {
    const std::size_t frames = given.count - 1;
    for (std::size_t frame = 1; frame <= std::min(frames, kMaxAnimationFrames); ++frame) {
      if (isBuiltInImage(arguments[frame])) continue;
      image(arguments[frame], std::string(directive) + " frame " + std::to_string(frame) + " " + arguments[frame]);
    }
    if (frames > kMaxAnimationFrames) {
      shader.warnings.push_back(lineText(line) + ": " + std::string(directive) + " of shader \"" + shader.name +
                                "\" has " + std::to_string(frames) + " frames; the game loads only the first " +
                                std::to_string(kMaxAnimationFrames));
    }
  } else if (key == "videomap" && !arguments.empty()) {
    const std::string& name = arguments[0];
    // A name with no folder, after backslashes become slashes, is looked up under video/:
    // "intro.roq" becomes "video/intro.roq", while "films/intro.roq" stays as it is. It is a File
    // reference, tried by its exact name.
    const std::string file = withSlashes(name).find('/') == std::string::npos ? "video/" + name : name;
    shader.references.push_back({ShaderReference::Kind::File, file, line, std::string(directive) + " " + arguments[0]});
  }
}

void readShaderDirective(std::string_view directive, const std::vector<std::string>& arguments, int line,
                         ShaderDefinition& shader) {
  if (nameKey(directive) != "skyparms") return;
  // skyParms outer height inner: each box other than "-" is six images.
  for (const std::size_t box : {std::size_t{0}, std::size_t{2}}) {
    if (box >= arguments.size() || arguments[box] == "-") continue;
    for (const std::string_view side : kSkySides) {
      const std::string name = arguments[box] + std::string(side);
      shader.references.push_back(
          {ShaderReference::Kind::Image, name, line,
           std::string(directive) + (box == 0 ? " outer box " : " inner box ") + arguments[box] + ": " + name});
    }
  }
}

}  // namespace

std::vector<ShaderDefinition> parseShaderScript(std::string_view text, ShaderBudget& budget) {
  ScriptTokens tokens(text);
  std::vector<ShaderDefinition> shaders;
  std::size_t parts = 0;
  std::size_t bytes = 0;
  // An untouched budget means no earlier script was charged against it; this only picks the
  // wording of an overrun message.
  const bool first = budget.left == kMostShaderParts && budget.bytesLeft == kMostShaderNameBytes;
  const auto overrun = [&](int line, const std::string& what) {
    return TooMuchToHold(lineText(line) + ": " + (first ? "the script " : "with the scripts before it, it ") + what +
                         ", far more than any real package, so it is not read");
  };
  // Totals for this script alone are compared with what the budget has left. The budget itself is
  // not changed until the end, so a throw leaves it as it was.
  const auto count = [&](int line, std::size_t more, std::size_t moreBytes) {
    parts += more;
    bytes += moreBytes;
    if (parts > budget.left) {
      throw overrun(line, "defines and names more than " + std::to_string(kMostShaderParts) + " shaders and files");
    }
    if (bytes > budget.bytesLeft) {
      throw overrun(line, "holds more than " + std::to_string(kMostShaderNameBytes) +
                              " bytes of shader names, file names and directives");
    }
  };
  // The bytes of the parts a directive has just added to the shader.
  const auto bytesOf = [](const ShaderDefinition& shader, std::size_t fromReference, std::size_t fromWarning) {
    std::size_t held = 0;
    for (std::size_t k = fromReference; k < shader.references.size(); ++k) {
      held += shader.references[k].name.size() + shader.references[k].what.size();
    }
    for (std::size_t k = fromWarning; k < shader.warnings.size(); ++k) held += shader.warnings[k].size();
    return held;
  };
  while (const std::optional<ScriptToken> name = tokens.next()) {
    // At the top level a name is expected, so any brace here has no partner.
    if (name->is('}')) throw BadInput(lineText(name->line) + ": '}' without an opening '{'");
    if (name->is('{')) throw BadInput(lineText(name->line) + ": '{' without a shader name before it");
    // The brace is only peeked, so the body code below takes it and records its line.
    if (const ScriptToken* open = tokens.peek(); open == nullptr || !open->is('{')) {
      throw BadInput(lineText(name->line) + ": shader \"" + name->text + "\" is not followed by '{'");
    }
    count(name->line, 1, name->text.size());
    ShaderDefinition shader{name->text, name->line, {}, {}};
    // Taking this token is safe because the peek above saw '{'. The top of the stack gives the
    // line for the error when the text ends inside a body.
    std::vector<int> openLines{tokens.next()->line};  // the lines of the braces still open
    while (!openLines.empty()) {
      const std::optional<ScriptToken> token = tokens.next();
      if (!token) {
        throw BadInput(lineText(openLines.back()) + ": '{' in shader \"" + shader.name + "\" is never closed");
      }
      if (token->is('{')) {
        openLines.push_back(token->line);
        continue;
      }
      if (token->is('}')) {
        openLines.pop_back();
        continue;
      }
      // A directive takes the words after it on its own line.
      Arguments arguments;
      // Words on the directive's own line are its arguments, stopping at a brace; a quoted "{" is
      // a plain word and is taken as an argument.
      for (const ScriptToken* word = tokens.peek();
           word != nullptr && word->line == token->line && !word->is('{') && !word->is('}'); word = tokens.peek()) {
        std::string argument = std::move(tokens.next()->text);
        if (arguments.words.size() < kKeptArguments) arguments.words.push_back(std::move(argument));
        ++arguments.count;
      }
      const std::size_t references = shader.references.size();
      const std::size_t warnings = shader.warnings.size();
      // Depth one is the shader's own body and depth two a stage; directives nested deeper add
      // nothing.
      if (openLines.size() == 1) readShaderDirective(token->text, arguments.words, token->line, shader);
      if (openLines.size() == 2) readStageDirective(token->text, arguments, token->line, shader);
      // Charges only what this directive added: the number of new references and warnings, and
      // their bytes through bytesOf.
      count(token->line, shader.references.size() + shader.warnings.size() - references - warnings,
            bytesOf(shader, references, warnings));
    }
    shaders.push_back(std::move(shader));
  }
  // Reached only when nothing overran, so these subtractions stay within what was left.
  budget.left -= parts;
  budget.bytesLeft -= bytes;
  return shaders;
}

bool readBefore(std::string_view a, std::string_view b) {
  const auto folded = [](char c) {
    if (c == '\\') return '/';
    // Only ASCII letters are folded; bytes are compared as unsigned, so bytes from 0x80 up sort
    // after all ASCII.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  // Scripts of one folder: their paths sort as their file names do.
  return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
    return static_cast<unsigned char>(folded(x)) < static_cast<unsigned char>(folded(y));
  });
}

std::vector<ShaderDefinition> parseShaderScript(std::string_view text) {
  // A fresh budget, so an overrun message here always speaks of the script alone.
  ShaderBudget budget;
  return parseShaderScript(text, budget);
}

std::string shaderKey(std::string_view shaderName) {
  // The extension is removed before nameKey, so "textures/a/b.tga" and "textures/a/b" share one
  // key.
  return nameKey(withoutExtension(shaderName));
}

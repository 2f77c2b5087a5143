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

std::string lineText(int line) {
  return "line " + std::to_string(line);
}

// Stage images the game makes itself rather than loading.
bool isBuiltInImage(std::string_view name) {
  const std::string key = nameKey(name);
  return key.starts_with('*') || key == "$lightmap" || key == "$whiteimage" || key == "$deluxemap";
}

void readStageDirective(std::string_view directive, const std::vector<std::string>& arguments, int line,
                        ShaderDefinition& shader) {
  const auto image = [&](const std::string& name, std::string what) {
    shader.references.push_back({ShaderReference::Kind::Image, name, line, std::move(what)});
  };
  const std::string key = nameKey(directive);
  if ((key == "map" || key == "clampmap") && !arguments.empty()) {
    if (!isBuiltInImage(arguments[0])) image(arguments[0], std::string(directive) + " " + arguments[0]);
  } else if (key == "animmap" && arguments.size() > 1) {
    const std::size_t frames = arguments.size() - 1;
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

std::vector<ShaderDefinition> parseShaderScript(std::string_view text) {
  const std::vector<ScriptToken> tokens = scriptTokens(text);
  std::vector<ShaderDefinition> shaders;
  std::size_t at = 0;
  while (at < tokens.size()) {
    const ScriptToken& name = tokens[at++];
    if (name.is('}')) throw BadInput(lineText(name.line) + ": '}' without an opening '{'");
    if (name.is('{')) throw BadInput(lineText(name.line) + ": '{' without a shader name before it");
    if (at == tokens.size() || !tokens[at].is('{')) {
      throw BadInput(lineText(name.line) + ": shader \"" + name.text + "\" is not followed by '{'");
    }
    ShaderDefinition shader{name.text, name.line, {}, {}};
    std::vector<int> openLines{tokens[at++].line};  // the lines of the braces still open
    while (!openLines.empty()) {
      if (at == tokens.size()) {
        throw BadInput(lineText(openLines.back()) + ": '{' in shader \"" + shader.name + "\" is never closed");
      }
      const ScriptToken& token = tokens[at++];
      if (token.is('{')) {
        openLines.push_back(token.line);
        continue;
      }
      if (token.is('}')) {
        openLines.pop_back();
        continue;
      }
      // A directive takes the words after it on its own line.
      std::vector<std::string> arguments;
      while (at < tokens.size() && tokens[at].line == token.line && !tokens[at].is('{') && !tokens[at].is('}')) {
        arguments.push_back(tokens[at++].text);
      }
      if (openLines.size() == 1) readShaderDirective(token.text, arguments, token.line, shader);
      if (openLines.size() == 2) readStageDirective(token.text, arguments, token.line, shader);
    }
    shaders.push_back(std::move(shader));
  }
  return shaders;
}

bool readBefore(std::string_view a, std::string_view b) {
  const auto folded = [](char c) {
    if (c == '\\') return '/';
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  // Scripts of one folder: their paths sort as their file names do.
  return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
    return static_cast<unsigned char>(folded(x)) < static_cast<unsigned char>(folded(y));
  });
}

std::string shaderKey(std::string_view shaderName) {
  return nameKey(withoutExtension(shaderName));
}

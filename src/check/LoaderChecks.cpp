/*
 * Judges a package's pictures and sounds the way the game's loaders take them. checkLoadable picks
 * a loader by extension and hands the entry to FileJudge. FileJudge reads a header range first,
 * and reads the whole entry only to decode a JPEG or a run-length TGA no larger than
 * kLargestDecoded. Any FileError along the way becomes an unreadable finding. Size findings flag
 * pictures wider than kWidestPicture or with sides that are not powers of two, except levelshots.
 */
#include "LoaderChecks.h"

#include <bit>

#include "formats/AssetNames.h"
#include "formats/FileKind.h"
#include "formats/PackageMembers.h"
#include "formats/UnwantedFiles.h"
#include "io/FileError.h"
#include "media/JpegPicture.h"
#include "media/TgaPicture.h"
#include "media/WavSound.h"
#include "text/NameKey.h"

namespace {

// A 4096 x 2048 picture of 32 bits, far larger than any a map needs: larger
// files are judged by their headers alone, which keeps what one check holds
// small (see docs/checking.md).
constexpr std::uint64_t kLargestDecoded = std::uint64_t{32} << 20;
// The game scales larger pictures down.
constexpr int kWidestPicture = 2048;

bool isLevelshot(std::string_view key) {
  // A levelshot lies directly in the screenshot member's folder, not in a subfolder of it.
  const std::string_view folder = layoutOf(Member::Screenshot).archiveFolder;
  return key.starts_with(folder) && key.find('/', folder.size()) == std::string_view::npos;
}

bool isPowerOfTwo(int side) {
  // 512 has a single bit set and passes; 640 does not; 0 fails.
  return std::has_single_bit(static_cast<unsigned>(side));
}

class FileJudge {
 public:
  FileJudge(const HeldFile& file, Findings& findings) : file_(file), findings_(findings) {}

  void report(const FindingCode& code, const std::string& why) const {
    findings_.add(code, file_.source->path, file_.name(), why);
  }

  void judgeSize(const PictureVerdict& verdict) const {
    if (verdict.refusal) return report(codes::kImageUnreadable, *verdict.refusal + "; the game shows no picture");
    // A levelshot, .jpg or .tga, is drawn in the menus alone, where resampling costs nothing in play.
    if (isLevelshot(nameKey(file_.name()))) return;
    const std::string sides = std::to_string(verdict.width) + " x " + std::to_string(verdict.height);
    // Being too large takes precedence: 4096 x 300 is reported only as too large, even though 300
    // is not a power of two.
    if (verdict.width > kWidestPicture || verdict.height > kWidestPicture) {
      report(codes::kImageSize, "it is " + sides + " pixels, more than " + std::to_string(kWidestPicture) +
                                    " on a side; the game scales it down, at a cost in load time and memory");
    } else if (!isPowerOfTwo(verdict.width) || !isPowerOfTwo(verdict.height)) {
      report(codes::kImageSize, "it is " + sides +
                                    " pixels, sides that are not powers of two; the game resamples it, which blurs it "
                                    "and slows loading");
    }
  }

  void judgeTga() const {
    const std::string start = readHeldRange(file_, 0, kSniffedBytes);
    // Only bytes that describeContent cannot name pass on as a possible TGA; any kind it does name
    // means some other format.
    if (const std::string kind = describeContent(start); kind != "data of an unknown kind") {
      return report(codes::kImageUnreadable, "it is " + kind + ", not a TGA picture; the game shows no picture");
    }
    const PictureVerdict verdict = judgeTgaHeader(start, size());
    // Run-length data is decoded only when the header was accepted and the whole entry fits within
    // kLargestDecoded; larger entries are judged by their header alone.
    if (!verdict.refusal && isRunLengthTga(start) && size() <= kLargestDecoded) {
      if (auto problem = tgaRunsProblem(readHeld(file_, kLargestDecoded))) {
        return report(codes::kImageUnreadable, *problem + "; the game shows no picture");
      }
    }
    judgeSize(verdict);
  }

  void judgeJpeg() const {
    const std::string start = readHeldRange(file_, 0, kSniffedBytes);
    if (!startsLikeJpeg(start)) {
      // A levelshot's own finding says so.
      if (isMemberEntry(nameKey(file_.name()), Member::Screenshot)) return;
      return report(codes::kImageUnreadable,
                    "it is " + describeContent(start) + ", not a JPEG picture; the game shows no picture");
    }
    // A JPEG too large to decode gets no size finding at all, unlike a TGA, whose header alone
    // gives its sides.
    if (size() > kLargestDecoded) return;
    judgeSize(::judgeJpeg(readHeld(file_, kLargestDecoded)));
  }

  void judgeWav() const {
    const std::string start = readHeldRange(file_, 0, kWavHeaderBytes);
    const bool effect = nameKey(file_.name()).starts_with("sound/");
    // Files under sound/ are passed to wavRefusal as effects, along with the entry's uncompressed
    // size.
    if (auto refusal = wavRefusal(start, size(), effect)) {
      report(codes::kSoundUnreadable, *refusal + "; the game plays silence");
    }
  }

 private:
  // Takes the size from the directory, which is possible because checkLoadable lets only archive
  // entries through.
  std::uint64_t size() const { return file_.record->size; }

  const HeldFile& file_;
  Findings& findings_;
};

}  // namespace

MediaKind mediaKindOf(std::string_view key) {
  const std::string_view extension = extensionOf(key);
  if (extension == ".tga") return MediaKind::Tga;
  if (extension == ".jpg") return MediaKind::Jpeg;
  if (extension == ".wav") return MediaKind::Wav;
  return MediaKind::Other;
}

bool isLoadedMedia(std::string_view key) {
  return mediaKindOf(key) != MediaKind::Other;
}

void checkLoadable(const HeldFile& file, Findings& findings) {
  if (file.record == nullptr || !gameReadable(*file.record)) return;  // a base's, or the archive check's
  const FileJudge judge(file, findings);
  const MediaKind kind = mediaKindOf(nameKey(file.name()));
  try {
    switch (kind) {
      case MediaKind::Tga:
        return judge.judgeTga();
      case MediaKind::Jpeg:
        return judge.judgeJpeg();
      case MediaKind::Wav:
        return judge.judgeWav();
      case MediaKind::Other:
        return;
    }
  } catch (const FileError& failure) {
    // A failed read is reported under the kind's own code: sound-unreadable for WAV,
    // image-unreadable for pictures.
    judge.report(kind == MediaKind::Wav ? codes::kSoundUnreadable : codes::kImageUnreadable, failure.reason());
  }
}

void checkEveryLoadable(const FileSource& package, Findings& findings) {
  if (!package.layout) return;
  const std::vector<ZipRecord>& records = package.layout->records;
  for (std::size_t k = 0; k < records.size(); ++k) {
    // Junk has its own finding: the game never looks for it.
    if (records[k].isFolder() || !isLoadedMedia(package.keys[k]) || unwantedKind(package.keys[k]) != Unwanted::None) {
      continue;
    }
    checkLoadable({&package, &records[k].name, &records[k]}, findings);
  }
}

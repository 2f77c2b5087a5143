/*
 * Wraps libzip for reading archives, copying entries between them and writing new ones, with each
 * failure it checks thrown as a FileError naming the archive. An archive to write is filled by
 * copyEntry, addPrepared and addDeflatedFile, optionally watched through watchWith, and only
 * written when close() runs, which is when libzip reads every source; so prepared data is kept
 * alive in prepared_ until then. Prepared bytes reach libzip through readPrepared, a function
 * source that reports their sizes, CRC and method. Readers open entries with zip_fopen_index,
 * either raw or inflated and checked.
 */
#include "LibzipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "EntryTime.h"
#include "deflate/Deflate.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"

namespace {

std::string describeOpenError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // Copied into a std::string before zip_error_fini, which frees the text that zip_error_strerror
  // built inside the error.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// libzip on Windows takes a missing folder for a read error: an archive that
// is not there is worded the same on every system.
bool isMissing(const std::string& path) {
  try {
    fileStatus(path);
    return false;
  } catch (const FileError& failure) {
    // A file that exists, or any other reason, leaves the read error as libzip gave it.
    return failure.reason() == systemReason(ENOENT);
  }
}

zip_t* openArchive(const std::string& path, int flags, std::string_view action) {
  int code = 0;
  zip_t* archive = zip_open(longPathForm(path).c_str(), flags, &code);
  if (archive != nullptr) return archive;
  // Only a read error is checked against the disk, so a missing archive gets the same wording on
  // every system.
  if (code == ZIP_ER_READ && isMissing(path)) code = ZIP_ER_NOENT;
  throw FileError(action, path, describeOpenError(code));
}

// Hands prepared bytes to libzip with their sizes, CRC and method, so it writes
// them as they are instead of compressing again.
struct PreparedSource {
  // Not owned: points into prepared_, which the archive keeps until close() or destruction.
  const PreparedData* data;
  // Reset on each OPEN, so libzip may read the data more than once from the start.
  std::uint64_t offset = 0;
  zip_error_t error{};
};

zip_int64_t readPrepared(void* context, void* buffer, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<PreparedSource*>(context);
  const PreparedData& data = *source->data;
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source->offset = 0;
      return 0;
    // offset never passes the size, so the subtraction cannot wrap; a count of 0 tells libzip the
    // data has ended.
    case ZIP_SOURCE_READ: {
      const std::string_view bytes = data.bytes.view();
      const std::uint64_t count = std::min<std::uint64_t>(length, bytes.size() - source->offset);
      if (count > 0) std::memcpy(buffer, bytes.data() + source->offset, count);
      source->offset += count;
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(buffer);
      zip_stat_init(stat);
      // The valid bits name the fields filled in; sizes, CRC and method describe the bytes as
      // already compressed.
      stat->valid =
          ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      stat->size = data.size;
      stat->comp_size = data.bytes.size();
      stat->crc = data.crc;
      stat->comp_method = data.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
      stat->encryption_method = ZIP_EM_NONE;
      return sizeof(*stat);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      auto* attributes = static_cast<zip_file_attributes_t*>(buffer);
      attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
      // Bits 1-2 (mask 0x0006) are the deflate option bits; stored data gets none, as they mean
      // something only for deflate.
      attributes->general_purpose_bit_flags = data.stored ? 0 : data.optionBits;
      attributes->general_purpose_bit_mask = 0x0006;
      return 0;
    }
    case ZIP_SOURCE_ERROR:
      // Copies the saved error into libzip's buffer and returns the bytes written.
      return zip_error_to_data(&source->error, buffer, length);
    case ZIP_SOURCE_FREE:
      // FREE is the source's last command; from then on nothing else points at the context.
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The list ends at -1; any command not listed gets ZIP_ER_OPNOTSUPP.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
      zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Closes an opened entry whenever its FileHandle leaves scope, throws included.
struct CloseFile {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, CloseFile>;

std::string readAction(const ZipEntry& entry) {
  return "could not read \"" + entry.name + "\" in";
}

// Whether the system failed libzip as it read, as opposed to libzip finding the
// data damaged or in a form it cannot check.
bool isReadFailure(const zip_error_t* error) {
  // System errors and lack of memory count as failures to read; damaged data, a CRC mismatch or an
  // unsupported method do not, and callers answer those with nothing.
  return zip_error_system_type(error) == ZIP_ET_SYS || zip_error_code_zip(error) == ZIP_ER_MEMORY;
}

// Why reading the entry failed, as libzip says; some failures it does not explain.
std::string readFailure(zip_file_t* file) {
  // A failed read whose error code is ZIP_ER_OK gets a fixed text instead of libzip's wording for
  // no error.
  if (zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_OK) return "libzip failed to read it and gave no reason";
  return zip_file_strerror(file);
}

// Reads exactly `size` bytes of the entry into `bytes`.
void readWhole(zip_t* archive, const ZipEntry& entry, zip_flags_t flags, char* bytes, std::uint64_t size,
               const std::string& path) {
  const FileHandle file(zip_fopen_index(archive, entry.index, flags));
  if (!file) throw FileError(readAction(entry), path, zip_strerror(archive));
  // One zip_fread for the whole size; reading 70 of 100 bytes reports that the archive ends after
  // 70 of its 100.
  const zip_int64_t got = zip_fread(file.get(), bytes, size);
  if (got < 0) throw FileError(readAction(entry), path, readFailure(file.get()));
  if (static_cast<std::uint64_t>(got) != size) {
    throw FileError(readAction(entry), path,
                    "the archive ends after " + std::to_string(got) + " of its " + std::to_string(size) + " bytes");
  }
}

}  // namespace

// zip_discard frees the archive without writing anything, so the file on disk stays as it was.
void LibzipArchive::Discard::operator()(zip* archive) const {
  zip_discard(archive);
}

LibzipArchive::LibzipArchive(std::unique_ptr<zip, Discard> archive, std::string path)
    : archive_(std::move(archive)), path_(std::move(path)) {}
LibzipArchive::LibzipArchive(LibzipArchive&&) noexcept = default;
LibzipArchive& LibzipArchive::operator=(LibzipArchive&&) noexcept = default;
LibzipArchive::~LibzipArchive() = default;

LibzipArchive LibzipArchive::openForReading(const std::string& path) {
  return {std::unique_ptr<zip, Discard>(openArchive(path, ZIP_RDONLY, "could not read the archive")), path};
}

LibzipArchive LibzipArchive::createAt(const std::string& path) {
  // ZIP_TRUNCATE starts from no entries even when path already holds an archive.
  return {std::unique_ptr<zip, Discard>(openArchive(path, ZIP_CREATE | ZIP_TRUNCATE, "could not write")), path};
}

void LibzipArchive::fail(std::string_view action) const {
  // zip_strerror gives the archive's latest error, so fail must follow straight after the call
  // that failed.
  throw FileError(action, path_, zip_strerror(archive_.get()));
}

std::vector<ZipEntry> LibzipArchive::entries() const {
  std::vector<ZipEntry> entries;
  // With flags 0 the count includes entries added since opening.
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) entries.push_back(entry(static_cast<std::uint64_t>(index)));
  return entries;
}

ZipEntry LibzipArchive::entry(std::uint64_t index) const {
  zip_stat_t stat;
  // ZIP_FL_ENC_RAW keeps the name's bytes as stored, with no conversion.
  if (zip_stat_index(archive_.get(), index, ZIP_FL_ENC_RAW, &stat) != 0) fail("could not read the archive");
  return {index, stat.name, stat.size, stat.comp_size, stat.crc, stat.comp_method};
}

void LibzipArchive::copyEntry(const LibzipArchive& from, const ZipEntry& entry) {
  const std::string action = "could not copy \"" + entry.name + "\" into";
  // ZIP_FL_COMPRESSED takes the data still compressed; start 0 and length -1 take all of it.
  zip_source_t* source = zip_source_zip(archive_.get(), from.archive_.get(), entry.index, ZIP_FL_COMPRESSED, 0, -1);
  if (source == nullptr) fail(action);
  const zip_int64_t index = zip_file_add(archive_.get(), entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    // zip_file_add takes the source only when it succeeds, so on failure it is freed here.
    zip_source_free(source);
    fail(action);
  }
  const auto added = static_cast<zip_uint64_t>(index);
  // A stored entry must be told to stay stored; any other keeps the method of its
  // raw data by default. (Setting that method too would make libzip forget the
  // entry's compressed size and write zip64 fields for large entries.)
  if (entry.method == ZIP_CM_STORE && zip_set_file_compression(archive_.get(), added, ZIP_CM_STORE, 0) != 0) {
    fail(action);
  }
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // The attributes are copied along with the system that wrote them, so they keep their meaning.
  if (zip_file_get_external_attributes(from.archive_.get(), entry.index, 0, &system, &attributes) != 0) {
    from.fail(readAction(entry));
  }
  if (zip_file_set_external_attributes(archive_.get(), added, 0, system, attributes) != 0) fail(action);
  zip_uint32_t commentLength = 0;
  const char* comment = zip_file_get_comment(from.archive_.get(), entry.index, &commentLength, ZIP_FL_ENC_RAW);
  if (comment != nullptr && commentLength > 0 &&
      zip_file_set_comment(archive_.get(), added, comment, static_cast<zip_uint16_t>(commentLength), 0) != 0) {
    fail(action);
  }
}

void LibzipArchive::copyArchiveComment(const LibzipArchive& from) {
  int length = 0;
  const char* comment = zip_get_archive_comment(from.archive_.get(), &length, ZIP_FL_ENC_RAW);
  if (comment != nullptr && length > 0 &&
      zip_set_archive_comment(archive_.get(), comment, static_cast<zip_uint16_t>(length)) != 0) {
    fail("could not copy the archive comment into");
  }
}

void LibzipArchive::stamp(std::uint64_t index, std::time_t modified, std::string_view action) {
  // A plain file, readable by all: not whatever mode the input had on this machine.
  constexpr zip_uint32_t kRegularFile = 0100644;
  const DosTime time = dosTimeOf(modified);
  if (zip_file_set_dostime(archive_.get(), index, time.time, time.date, 0) != 0 ||
      zip_file_set_external_attributes(archive_.get(), index, 0, ZIP_OPSYS_UNIX, kRegularFile << 16) != 0) {
    fail(action);
  }
}

void LibzipArchive::addPrepared(const std::string& name, PreparedData data, std::time_t modified) {
  const std::string action = "could not add \"" + name + "\" to";
  // Held through a unique_ptr so the data's address stays fixed as prepared_ grows; the source
  // reads it when close() runs.
  prepared_.push_back(std::make_unique<PreparedData>(std::move(data)));
  // From here the context belongs to the source, which deletes it on ZIP_SOURCE_FREE.
  auto* context = new PreparedSource{prepared_.back().get()};
  zip_error_init(&context->error);
  zip_source_t* source = zip_source_function(archive_.get(), readPrepared, context);
  if (source == nullptr) {
    // No source was made, so nothing else would free the context.
    delete context;
    fail(action);
  }
  const zip_int64_t index = zip_file_add(archive_.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    // Freeing the source sends it FREE, which deletes the context; the data stays in prepared_.
    zip_source_free(source);
    fail(action);
  }
  const auto added = static_cast<zip_uint64_t>(index);
  // Stored data must be written stored; deflated data keeps the source's method.
  if (prepared_.back()->stored && zip_set_file_compression(archive_.get(), added, ZIP_CM_STORE, 0) != 0) {
    fail(action);
  }
  stamp(added, modified, action);
}

void LibzipArchive::addDeflatedFile(const std::string& name, const std::string& path, int zlibLevel,
                                    std::time_t modified) {
  const std::string action = "could not add \"" + path + "\" as \"" + name + "\" to";
  // Start 0 and length 0 take the whole file, which libzip reads only when close() runs, so it
  // must still be there then.
  zip_source_t* source = zip_source_file(archive_.get(), longPathForm(path).c_str(), 0, 0);
  if (source == nullptr) fail(action);
  const zip_int64_t index = zip_file_add(archive_.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    zip_source_free(source);
    fail(action);
  }
  const auto added = static_cast<zip_uint64_t>(index);
  // ZIP_CM_DEFLATE with zlib's level makes libzip deflate the file as it writes it.
  if (zip_set_file_compression(archive_.get(), added, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(zlibLevel)) != 0) {
    fail(action);
  }
  stamp(added, modified, action);
}

void LibzipArchive::watchWith(const WorkWatch& watch, std::function<void(double)> written) {
  written_ = std::make_unique<std::function<void(double)>>(std::move(written));
  // libzip reports at steps of about a hundredth; the nullptr is the state's free function, none
  // being needed because written_ owns it.
  zip_register_progress_callback_with_state(
      archive_.get(), 0.01,
      [](zip_t*, double share, void* report) { (*static_cast<std::function<void(double)>*>(report))(share); }, nullptr,
      written_.get());
  // libzip polls this while close() writes; returning 1 cancels, and close() then fails with
  // ZIP_ER_CANCELLED.
  zip_register_cancel_callback_with_state(
      archive_.get(),
      [](zip_t*, void* stop) { return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0; }, nullptr,
      const_cast<std::stop_token*>(&watch.stop));
}

std::vector<ByteBuffer> LibzipArchive::close() {
  // zip_close reads every source and writes the file; when it fails the archive stays open and the
  // destructor discards it.
  if (zip_close(archive_.get()) != 0) {
    if (zip_error_code_zip(zip_get_error(archive_.get())) == ZIP_ER_CANCELLED) throw WorkStopped{};
    fail("could not write");
  }
  // release, not reset, so zip_discard is never called on the freed pointer.
  archive_.release();  // zip_close freed it
  std::vector<ByteBuffer> buffers;
  // The buffers come back in the order their entries were added.
  for (const auto& data : prepared_) buffers.push_back(std::move(data->bytes));
  prepared_.clear();
  return buffers;
}

void LibzipArchive::readCompressed(const ZipEntry& entry, ByteBuffer& into) const {
  into.makeRoom(entry.compressedSize);
  // Reads straight into the room made, and commits only after readWhole has checked that all
  // compressedSize bytes came.
  readWhole(archive_.get(), entry, ZIP_FL_COMPRESSED, into.room().data(), entry.compressedSize, path_);
  into.commit(entry.compressedSize);
}

std::string LibzipArchive::readEntry(const ZipEntry& entry) const {
  // Sized from the directory's uncompressed size; readWhole throws when fewer bytes come.
  std::string bytes(entry.size, '\0');
  readWhole(archive_.get(), entry, 0, bytes.data(), bytes.size(), path_);
  return bytes;
}

std::optional<std::uint32_t> LibzipArchive::inflatedCrcInPieces(const ZipEntry& entry, const WorkWatch& watch) const {
  // Flags 0: libzip inflates the data and checks its CRC as it reads.
  const FileHandle file(zip_fopen_index(archive_.get(), entry.index, 0));
  if (!file) {
    // Opening can fail for an unsupported method or encryption too; only a system failure throws.
    if (isReadFailure(zip_get_error(archive_.get()))) fail(readAction(entry));
    return std::nullopt;
  }
  std::uint32_t crc = 0;
  std::uint64_t total = 0;
  // Pieces of 1 MiB keep memory flat for entries of any size.
  std::vector<char> piece(1 << 20);
  for (;;) {
    // Checked before each piece, so a stop takes effect within one piece by throwing WorkStopped.
    watch.safePoint();
    const zip_int64_t got = zip_fread(file.get(), piece.data(), piece.size());
    if (got < 0) {
      if (isReadFailure(zip_file_get_error(file.get()))) {
        throw FileError(readAction(entry), path_, readFailure(file.get()));
      }
      return std::nullopt;  // libzip checks the CRC as it reads
    }
    if (got == 0) break;
    crc = crc32Of({piece.data(), static_cast<std::size_t>(got)}, crc);
    total += static_cast<std::uint64_t>(got);
    // min keeps the report within the total even if the entry inflates to more than its recorded
    // size.
    watch.report(std::min(total, entry.size), entry.size);
  }
  // An entry that inflates to another size than its directory says is treated as damaged.
  if (total != entry.size) return std::nullopt;
  return crc;
}

std::string LibzipArchive::libraryVersion() {
  return zip_libzip_version();
}

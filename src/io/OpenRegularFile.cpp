/*
 * Turns tryOpenRegularFile's reason into a thrown FileError, or returns the open Descriptor.
 */
#include "io/FileError.h"
#include "io/RegularFile.h"

Descriptor openRegularFile(const std::string& path) {
  auto opened = tryOpenRegularFile(path);
  if (auto* problem = std::get_if<std::string>(&opened)) throw FileError("could not read", path, *problem);
  return std::move(std::get<Descriptor>(opened));
}

#pragma once

#include <string>

#include "support/DiskFiles.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/TemporaryFolder.h"

// A map and a JPEG screenshot in a fresh folder, packed from there.
struct PackInputs {
  PackInputs() {
    writeFile(map, loadableMap(50000));
    writeFile(shot, jpegPicture(64, 48));
  }
  TemporaryFolder folder;
  std::string map = folder.filePath("dm1.bsp");
  std::string shot = folder.filePath("shot.jpg");
};

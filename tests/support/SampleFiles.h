#pragma once

#include <QByteArray>
#include <QRandomGenerator>

#include "support/Files.h"

// Repetitive lumps with noise between them, after the given start.
inline QByteArray lumpyBytes(const QByteArray& start, int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes = start;
  while (bytes.size() < size) {
    bytes += "textures/base_wall/concrete_dark ";
    bytes += QByteArray::number(random.generate() % 1000);
  }
  bytes.truncate(size);
  return bytes;
}

// Something shaped like a compiled map: its header, then its lumps.
inline QByteArray mapBytes(int size, quint32 seed) {
  return lumpyBytes(kMapHeader, size, seed);
}

// Something that starts like a JPEG picture.
inline QByteArray shotBytes(int size, quint32 seed) {
  return lumpyBytes(kJpegStart, size, seed);
}

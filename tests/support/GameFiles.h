#pragma once

// Compiled maps and MD3 models made in memory, so the discovery tests and the
// discovery benchmark need no committed binaries. Qt Core only.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

inline void appendInt32(QByteArray& bytes, qint32 value) {
  const qint32 little = qToLittleEndian(value);
  bytes.append(reinterpret_cast<const char*>(&little), 4);
}

inline void setInt32(QByteArray& bytes, qsizetype offset, qint32 value) {
  const qint32 little = qToLittleEndian(value);
  bytes.replace(offset, 4, reinterpret_cast<const char*>(&little), 4);
}

// A 64-byte name field; a name of 64 characters or more fills it without a NUL.
inline QByteArray nameField(const QByteArray& name) {
  QByteArray field = name.left(64);
  field.append(64 - field.size(), '\0');
  return field;
}

struct MapShader {
  QByteArray name;
  qint32 surfaceFlags = 0;
};

// What goes into a synthetic compiled map; every surface names a shader by index.
struct MapContent {
  QByteArray ident = "IBSP";
  qint32 version = 46;
  int lumpEntries = 17;  // header entries; lumps past the format's count stay empty
  int surfaceSize = 104;
  QByteArray entities = "{\n\"classname\" \"worldspawn\"\n}\n";
  QList<MapShader> shaders;
  QList<QByteArray> fogs;
  QList<qint32> surfaceShaders;
};

inline MapContent rbspContent() {
  MapContent content;
  content.ident = "RBSP";
  content.version = 1;
  content.lumpEntries = 18;
  content.surfaceSize = 148;
  return content;
}

// The lump table's byte offset of a lump's {offset, length} entry.
inline qsizetype lumpEntryAt(int lump) {
  return 8 + 8 * lump;
}

// Header, then the lumps one after another in reverse order, so readers must
// go by the offsets.
inline QByteArray compiledMap(const MapContent& content) {
  QList<QByteArray> lumps(content.lumpEntries);
  lumps[0] = content.entities + '\0';
  for (const MapShader& shader : content.shaders) {
    lumps[1] += nameField(shader.name);
    appendInt32(lumps[1], shader.surfaceFlags);
    appendInt32(lumps[1], 1);
  }
  for (const QByteArray& fog : content.fogs) {
    lumps[12] += nameField(fog);
    appendInt32(lumps[12], 0);
    appendInt32(lumps[12], -1);
  }
  for (const qint32 shader : content.surfaceShaders) {
    QByteArray surface;
    appendInt32(surface, shader);
    surface.append(content.surfaceSize - 4, '\x7f');
    lumps[13] += surface;
  }
  lumps[2] = QByteArray(40, '\x11');  // a lump the reader does not use
  QByteArray bytes = content.ident;
  appendInt32(bytes, content.version);
  bytes.append(8 * content.lumpEntries, '\0');
  for (int lump = content.lumpEntries - 1; lump >= 0; --lump) {
    setInt32(bytes, lumpEntryAt(lump), static_cast<qint32>(bytes.size()));
    setInt32(bytes, lumpEntryAt(lump) + 4, static_cast<qint32>(lumps[lump].size()));
    bytes += lumps[lump];
  }
  return bytes;
}

// An IBSP map drawing each shader on one surface, with the given entity text.
inline QByteArray mapUsing(const QList<QByteArray>& shaders, const QByteArray& entities = {}) {
  MapContent content;
  for (const QByteArray& shader : shaders) {
    content.surfaceShaders.append(static_cast<qint32>(content.shaders.size()));
    content.shaders.append({shader, 0});
  }
  if (!entities.isEmpty()) content.entities = entities;
  return compiledMap(content);
}

// A map the game loads, drawing one stock texture, padded with zeros to `size`
// bytes: the package check after a build has nothing to say about it.
inline QByteArray loadableMap(qsizetype size) {
  QByteArray bytes = mapUsing({"textures/base/wall"});
  bytes.append(size - bytes.size(), '\0');
  return bytes;
}

// An MD3 model ("IDP3" version 15) with one surface per entry, each drawn with
// the listed shaders.
inline QByteArray md3Model(const QList<QPair<QByteArray, QList<QByteArray>>>& surfaces) {
  QByteArray bytes = "IDP3";
  appendInt32(bytes, 15);
  bytes += nameField("model");
  for (const qint32 field : {0, 1, 0, static_cast<qint32>(surfaces.size()), 0, 108, 108, 108}) {
    appendInt32(bytes, field);
  }
  appendInt32(bytes, 0);  // the end offset, set below
  for (const auto& [name, shaders] : surfaces) {
    const qint32 size = 108 + 68 * static_cast<qint32>(shaders.size());
    bytes += "IDP3" + nameField(name);
    for (const qint32 field : {0, 1, static_cast<qint32>(shaders.size()), 0, 0, 108, 108, size, size, size}) {
      appendInt32(bytes, field);
    }
    for (const QByteArray& shader : shaders) {
      bytes += nameField(shader);
      appendInt32(bytes, 0);
    }
  }
  setInt32(bytes, 104, static_cast<qint32>(bytes.size()));
  return bytes;
}

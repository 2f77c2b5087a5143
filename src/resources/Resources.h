#pragma once

#include <QIcon>
#include <QPixmap>
#include <string>

// The pictures and texts built into the program.
QPixmap placeholderPicture();
std::string arenaTemplateBytes();
QIcon programIcon();

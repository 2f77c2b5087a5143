/*
 * The work name "dm7" gives a caption ending " - Project: dm7.pk3".
 */
#include "project/ProjectCaption.h"

std::string projectCaption(const std::string& workName) {
  return std::string(kWindowCaption) + " - Project: " + workName + ".pk3";
}

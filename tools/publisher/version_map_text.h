#pragma once

// The texts of the version maps a content root offers, written by the launcher's JSON writer
// (tab indentation, names in byte order).

#include <string>
#include <vector>

#include "tools/publisher/published_file.h"

// The flat form, whose "version" entry carries the version in its "md5", so that a launcher
// reading it learns the remote game version.
std::string FlatVersionMapText(const std::vector<PublishedFile>& files, const std::string& version);

// The list form {"list": {...}, "version": ...} of the launcher's own map; "list" is null when
// there are no files.
std::string ListVersionMapText(const std::vector<PublishedFile>& files, const std::string& version);

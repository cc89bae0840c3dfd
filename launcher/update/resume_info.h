#pragma once

// The resume file beside a file being downloaded: its path with ".cfg" appended, a JSON object
// holding the expected MD5 and the chunks still pending. Worker thread.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "launcher/update/download_task.h"

std::string ResumeInfoPath(const std::string& local_path);

// The open ranges recorded for exactly this md5 and a file of this size. A resume file of
// another md5, with no open range, or with a range outside the file is stale: it and the partial
// file are deleted. An unreadable or unparsable one is left alone. False in every such case.
bool LoadResumeInfo(const std::string& local_path,
                    const std::string& md5,
                    int64_t size,
                    std::vector<ChunkRange>& ranges);

// Replaces the resume file whole; false when it could not be written.
bool SaveResumeInfo(const std::string& local_path,
                    const std::string& md5,
                    const std::list<ChunkRange>& pending);

bool ReadResumeMd5(const std::string& local_path, const std::string& md5);

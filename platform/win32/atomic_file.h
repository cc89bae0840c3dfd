#pragma once

// Whole-file replacement: the new content goes to a temporary file beside the target and is
// renamed over it, so readers see the old file or the new one. The platform's own small files use
// it whole; the launcher's writes share its temporary files through CreateTemporarySibling.

#include <string>

// Creates the missing parent folders. False (errno set) when any byte could not be written.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

// Opens a new file beside path for content that will be renamed over it: "<path>.tmp" and six
// random letters or digits, created exclusively with mode 0644 less the umask. First removes the
// temporaries of path that writers killed mid-write left behind: that name pattern or the older
// "<path>.tmp<pid>_<n>", a regular file, untouched for five minutes. A writer at work keeps its
// file fresh; one stalled for longer loses its file and then fails its rename, so no write ever
// succeeds with lost content. Returns the descriptor, or -1 with errno set.
int CreateTemporarySibling(const std::string& path, std::string& temporary);

// The whole file; false when it cannot be opened or read.
bool ReadSmallFile(const std::string& path, std::string& content);
// Creates every missing folder along path.
bool CreateFolders(const std::string& path);

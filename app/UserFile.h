#pragma once

#include <string>
#include <string_view>

// Writes `text` to the file at `path`, which a user named for the purpose, so
// that it holds `text` alone: a new file, or a regular file replaced. With
// the rights of the user who started the program: when it runs as root on
// someone's behalf (sudo's SUDO_UID and SUDO_GID, pkexec's PKEXEC_UID), a
// child process drops to that user before it looks at `path`, so that the
// file belongs to that user and goes only where that user may write.
// Refused, with `reason` saying why and nothing written:
// - a symbolic link, a device, a FIFO or a folder at `path`: never followed,
//   never written through;
// - the medium being read, `medium` (an image file or a block device): the
//   image itself, or a file system on the block device or one of its
//   partitions.
bool WriteUserFile(const std::string& path, std::string_view text, const std::string& medium, std::string& reason);

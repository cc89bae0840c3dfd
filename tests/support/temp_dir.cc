/*
 * Gives a test its own folder on disk and can switch the process into it, undoing both in
 * destructors. Names are joined to the folder's path. The working folder belongs to the whole
 * process, so nested scopes must end in reverse order to return to the first one.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "launcher_test_XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern afterwards holds the real path.
  char* made = ::mkdtemp(pattern.data());
  if (!made)
    ADD_FAILURE() << "cannot make a temporary folder";
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Tests make files read-only; give the owner write access back so the tree can go.
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // fs::permissions follows links, so a link would pass the change on to its target, perhaps
    // outside the tree.
    if (!it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

void TempDir::WriteFile(const std::string& name, const std::string& content) const {
  fs::path file = fs::path(path_) / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
}

std::string TempDir::ReadFile(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(const std::string& name) const {
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link counts as existing.
  return fs::symlink_status(fs::path(path_) / name, error).type() != fs::file_type::not_found;
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& path) {
  previous_ = fs::current_path().string();
  fs::current_path(path);
}

ScopedWorkingDir::~ScopedWorkingDir() {
  std::error_code error;
  fs::current_path(previous_, error);
}

// An output file that only appears under its final name once it is complete:
// the data goes to a hidden temporary file in the destination folder, which is
// renamed over the final name on commit() and removed otherwise (also when the
// process is interrupted by SIGINT, SIGTERM or SIGHUP).
#pragma once

#include <string>

namespace render {

class TempFile {
 public:
  // Creates the temporary file beside finalPath; throws RenderError when the
  // folder cannot be written.
  explicit TempFile(std::string finalPath);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // The open descriptor of the temporary file; ownership passes to whoever
  // calls releaseFd() (libsndfile closes it itself).
  int releaseFd();
  const std::string& tempPath() const { return tempPath_; }
  const std::string& finalPath() const { return finalPath_; }

  // Gives the file the usual permissions and renames it to its final name.
  void commit();

 private:
  std::string finalPath_;
  std::string tempPath_;
  int fd_ = -1;
  int slot_ = -1;
  bool committed_ = false;
};

}  // namespace render

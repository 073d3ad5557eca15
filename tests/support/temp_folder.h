// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace qv::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The folder holding the test executables (where helper programs are built).
std::string testBinaryFolder();

}  // namespace qv::test

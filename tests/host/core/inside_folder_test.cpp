/*
 * Checks the path test that decides whether a file lies inside a folder, working on the text of
 * Windows paths alone. One table covers case, separators, the long-path prefix and near misses.
 */
#include "host/inside_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace larkomir::host {
namespace {

TEST(InsideFolder, ByWindowsRulesOnAComponentBoundary) {
  constexpr std::string_view x86 = "C:\\Program Files (x86)";
  struct Row {
    const char* name;
    std::string_view file;
    std::string_view folder;
    bool inside;
  };
  // The near miss "C:\Program Files (x86) old" matches all 22 characters of the folder, but a
  // space follows where a separator must be, so a plain prefix comparison would wrongly accept it.
  // The folder itself is not inside itself, with or without a trailing separator, and an empty
  // folder contains nothing. The Cyrillic row needs case folding beyond ASCII.
  for (const auto& [name, file, folder, inside] : std::vector<Row>{
           {"directly inside", "C:\\Program Files (x86)\\Larkomir.exe", x86, true},
           {"in a subfolder", "C:\\Program Files (x86)\\Larkomir\\Larkomir.exe", x86, true},
           {"another case", "c:\\PROGRAM FILES (X86)\\larkomir\\Larkomir.exe", x86, true},
           {"forward slashes", "C:/Program Files (x86)/Larkomir/Larkomir.exe", x86, true},
           {"the folder with a trailing separator", "C:\\Program Files (x86)\\L\\L.exe",
            "C:\\Program Files (x86)\\", true},
           {"the long-path form", "\\\\?\\C:\\Program Files (x86)\\L\\L.exe", x86, true},
           {"a redirected Cyrillic folder in another case", "D:\\ПРОГРАММЫ (x86)\\Ёж\\L.exe",
            "D:\\Программы (x86)", true},
           {"the default per-user folder",
            "C:\\Users\\u\\AppData\\Local\\Programs\\Larkomir\\L.exe", x86, false},
           {"the 64-bit Program Files", "C:\\Program Files\\Larkomir\\Larkomir.exe", x86, false},
           {"a name that only starts alike", "C:\\Program Files (x86) old\\Larkomir.exe", x86,
            false},
           {"the folder itself", "C:\\Program Files (x86)", x86, false},
           {"the folder with a separator only", "C:\\Program Files (x86)\\", x86, false},
           {"another drive", "D:\\Program Files (x86)\\Larkomir.exe", x86, false},
           {"a shorter path", "C:\\Program", x86, false},
           {"no folder known", "C:\\Program Files (x86)\\Larkomir.exe", "", false},
       }) {
    // A mismatch does not stop the loop, so one run reports every failing row by its name.
    EXPECT_EQ(inside_folder(file, folder), inside) << name;
  }
}

}  // namespace
}  // namespace larkomir::host

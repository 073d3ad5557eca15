// Files that come with the programs (KEYCODES.TXT and the like): beside the program in a build
// tree, under <prefix>/share/quillvane once installed (the program in <prefix>/bin).
#pragma once

#include <QString>

namespace qv {

// The path of the file `name` that comes with the programs: the first that exists of the
// program's folder and <program's folder>/../share/quillvane; the first when neither does.
QString installedDataFile(const QString& name);

}  // namespace qv

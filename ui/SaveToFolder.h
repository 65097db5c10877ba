#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recover/RecoverPlan.h"

class CFileWalk;
class CWnd;
class IVolumeView;

// The one way every window saves: the destination checked against the
// medium being read before anything is written (the reason shown when it is
// refused), the names that exist asked about before the first byte, the
// job run in the progress window, the report and the mapfile written beside
// what was saved, and a closing line that says what was saved, what is
// incomplete or guessed, and where the report is.
//
// `chosen` is what the user chose: a folder that the plans' targets go
// below, or, with `chosenIsFile`, the one file a single plan (a chain, a
// range, an image) is written as. Paths are the file system's bytes.
// True when the job ran, stopped or not.
bool SaveToFolder(CWnd& owner, IVolumeView& view, std::vector<FilePlan> plans, const std::string& chosen,
                  bool chosenIsFile);
// As SaveToFolder, for rows of the files window's walk, each with everything
// below it (deleted rows too), into the folder `chosen`: the rows are planned
// in the progress window, which shows how far and can stop it, since a big
// tree takes a while to plan.
bool SaveRowsToFolder(CWnd& owner, IVolumeView& view, CFileWalk& walk, const std::vector<std::uint32_t>& rows,
                      const std::string& chosen);

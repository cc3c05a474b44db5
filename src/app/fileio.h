// The profile-file format and the file primitives, under the names the
// handlers and the front ends use.
#pragma once

#include "app/window_state.h"
#include "core/profile_file.h"

namespace tessarn::app {

using core::decodeFileText;
using core::deleteFileName;
using core::EFileError;
using core::encodeMemoText;
using core::ENotOverwritable;
using core::fileNameLimit;
using core::kProfilesFolder;
using core::kProfileSuffix;
using core::longestReplaceableName;
using core::readableByOthers;
using core::readWholeFile;
using core::removeStaleTemporaries;
using core::writeFileInPlace;
using core::writeFileReplacing;

}  // namespace tessarn::app

// Wiping a profile: the file taken from its name, written over with random
// text pass after pass, then deleted. The window and the command line run
// this one wipe.
#pragma once

#include "crypto/ezrand.h"
#include "crypto/files.h"
#include "crypto/secure.h"
#include "crypto/user_text.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tessarn::core {

using crypto::Text;
using crypto::WipeStep;

inline constexpr int kWipePasses = 250;
inline constexpr std::chrono::milliseconds kWipePause{10};

/// Shown when only the name could be deleted.
inline constexpr crypto::UserText kNameOnlyDeletedMessage{
    TESSARN_TEXT("core",
                 "The profile file was not overwritten: it has other links or is no regular file.\n"
                 "Only its name was deleted.")};
inline constexpr crypto::UserText kNotWritableNameOnlyDeletedMessage{
    TESSARN_TEXT("core",
                 "The profile file was not overwritten: it belongs to another user and may not be "
                 "written.\nOnly its name was deleted.")};
/// Shown when the file this wipe found was taken by another wipe, or
/// replaced by a newer save, before this one could lock it.
inline constexpr crypto::UserText kWipedMeanwhileMessage{TESSARN_TEXT(
    "core",
    "The profile is already being wiped, or a newer profile has taken its name meanwhile: "
    "this wipe left it alone.")};
/// The line of a wipe stopped after its first pass, and its status text.
inline constexpr crypto::UserText kWipeStoppedMessage{
    TESSARN_TEXT("core", "The profile had already been overwritten, so it has been deleted.")};
inline constexpr crypto::UserText kWipeStoppedStatus{
    TESSARN_TEXT("core", "Wipe stopped: the profile has been deleted.")};

/// What a wipe does between its steps. The shipped programs use the plain
/// one (a 10 ms pause after each pass); tests pass in one that pauses less,
/// holds the wipe at a step, or ends the process there.
class WipeSteps : public crypto::WipeObserver {
public:
    /// After pass `pass` (1 to 250) has been written.
    virtual void pause(int pass);
};
WipeSteps& plainWipeSteps();

/// How a wipe ended.
enum class WipeEnd {
    NoFile,            // the name held no file
    Overwritten,       // all passes written, the file deleted
    StoppedAfterPass,  // cancelled once the file was already written over; deleted
    NameOnly,          // a link or a file with other links: only its name deleted
    NotWritable,       // another user's file: only its name deleted
    WipedMeanwhile,    // another wipe or a newer save got there first: nothing done
};

/// Wipes the profile file at path with blocks from the generator, each pass's
/// text also handed to showPass (when given) before it is written. A cancel
/// asked for before the file is taken changes nothing; once taken, the file
/// is always deleted, and a cancel after the first pass ends the passes.
/// A failing pass still deletes the file; the failure then propagates with
/// a line saying how often the file had been overwritten.
WipeEnd wipeProfile(const std::filesystem::path& path, crypto::TipcEzRand& random, WipeSteps& steps,
                    const std::function<void(const Text&)>& showPass = {});

/// What a wipe that ended so tells the user (a link or another user's file
/// that lost only its name, a file left to another wipe or a newer save);
/// empty for an end that needs no words.
std::u16string_view wipeEndMessage(WipeEnd end);

}  // namespace tessarn::core

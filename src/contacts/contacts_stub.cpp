// Handlers of the contact list; replaced by the contacts subsystem.
#include "app/tessarn.h"
namespace tessarn::app {
void TTessarn::AddBuddyBtnClick() {}
void TTessarn::BuddyListClick() {}
void TTessarn::BuddyListDblClick() {}
void TTessarn::DeleteBuddyBtnClick() {}
void TTessarn::BddyLstPwClick() {}
void TTessarn::PinChange() {}
}  // namespace tessarn::app

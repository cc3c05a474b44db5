// Handlers of the message crypter; replaced by the crypter.
#include "app/tessarn.h"
namespace tessarn::app {
void TTessarn::CipherClick() {}
void TTessarn::PlainClick() {}
void TTessarn::Algo1Click() {}
void TTessarn::Algo2Click() {}
void TTessarn::Algo3Click() {}
void TTessarn::Algo4Click() {}
void TTessarn::Algo5Click() {}
void TTessarn::Algo6Click() {}
void TTessarn::Algo7Click() {}
void TTessarn::MessageDblClick() {}
}  // namespace tessarn::app

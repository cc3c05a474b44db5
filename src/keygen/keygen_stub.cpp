// Handlers of key generation; replaced by the key derivation pipeline.
#include "app/tessarn.h"
namespace tessarn::app {
void TTessarn::CalcClick() {}
void TTessarn::DefaultClick() {}
void TTessarn::LUKSClick() {}
void TTessarn::VeraCryptClick() {}
void TTessarn::ezmodeClick() {}
}  // namespace tessarn::app

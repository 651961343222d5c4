// On Windows a Windows program needs no Wine: there is none to start or
// stop.
#include "checker/wine.h"

namespace checker {

const WarmedWine& WarmWineOnce() {
  static const WarmedWine none{std::nullopt, "Wine is not used on Windows",
                               "Windowson nincs szükség a Wine-ra"};
  return none;
}

void StopWine() {}

}  // namespace checker

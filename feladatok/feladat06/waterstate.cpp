// State of water: reads a temperature and names the state of water at it.
#include "runtime/rt.h"

using namespace rt;

Real FOK;

void MainBlock() {
  Write("A víz hőmérséklete: "_cp);
  ReadLn(FOK);
  if (FOK <= 0.0)
    WriteLn("  szilárd (jég)"_cp);
  else if (FOK > 0.0 && FOK < 100.0)
    WriteLn("  folyékony (víz)"_cp);
  else if (FOK >= 100.0)
    WriteLn(" légnemű (gőz)"_cp);
  ReadLn();
}

// Everything a course program uses from the runtime.
#pragma once

#include "runtime/array.h"
#include "runtime/bstring.h"
#include "runtime/charset.h"
#include "runtime/cp852.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/io.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/real.h"
#include "runtime/realfunc.h"
#include "runtime/system.h"
#include "runtime/textfile.h"

// The program's main block, run once between the runtime's start and end.
void MainBlock();

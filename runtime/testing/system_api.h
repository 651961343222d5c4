// The operating system's own interface, for the tests and the probe
// program that call it directly (to raise a signal or a console event, or
// to work with raw handles): Windows' API, or POSIX.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

/* The program's resources by number, for the resource scripts and the C++ code alike. */
#pragma once

#define FEECALC_PROGRAM_ICON 1

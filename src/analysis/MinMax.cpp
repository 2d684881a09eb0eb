#include "commands/frmSymbolExtract.h"

// On a tie both return b.
double frmSymbolExtract::min(double& a, double& b) { return a < b ? a : b; }

double frmSymbolExtract::max(double& a, double& b) { return a > b ? a : b; }
